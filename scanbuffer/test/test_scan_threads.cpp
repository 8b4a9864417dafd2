// Appends that race on one storage: of the threads that append to one
// buffer at once only one extends it in place, and every result holds
// exactly its own bytes.
#include <gtest/gtest.h>

#include "scan_buffer_support.hpp"

namespace test_scan_threads {

TEST(ScanBufferThreads, EightThreadsAppendingToOneByteBuffer) { scan_test::checkEightThreads<scan_test::ByteOps>(); }
TEST(ScanBufferThreads, EightThreadsAppendingToOneTextBuffer) { scan_test::checkEightThreads<scan_test::TextOps>(); }

}  // namespace test_scan_threads
