// What a user's program calls of each library, compiled after every public
// header under a user's strict warnings (tools/check_headers.sh strict). A
// template's body warns only where it is instantiated, so each library's
// common calls are made here at the types users give them: the containers
// and their folds, the numbers, text forms and readers, the carriers, then
// each deliverable's own entry points. Compiled, never run.

using namespace strata;

namespace uses {

// A user's own types, described once: their text forms, encodings, hashes and
// generic forms are the derived ones. An event log: a reading, a sum over it,
// an enumeration, and a history recursive through a box.
struct Reading {
  String sensor;
  Maybe<Double> value;
  Word32 at;
  friend bool operator==(const Reading&, const Reading&) = default;
};
STRATA_DATA_RECORD(Reading, "app", "App.Reading", "Reading", (sensor, value, at))
struct Started {
  // With no members to compare, the defaulted equality holds for two Started values, so events in
  // this case are equal.
  friend bool operator==(const Started&, const Started&) = default;
};
struct Measured {
  List<Reading> readings;
  friend bool operator==(const Measured&, const Measured&) = default;
};
// Both constructors are described before the sum below lists them. An empty pair of parentheses
// describes a constructor without fields.
STRATA_CON_PLAIN(Started, "Started", ())
STRATA_CON_PLAIN(Measured, "Measured", (readings))
struct Event {
  std::variant<Started, Measured> v;
  // Neither constructor is explicit, so a bare Started or Measured converts to an Event;
  // describedTypes relies on this when it initialises an Event from a Measured.
  Event(Started e) : v(e) {}
  Event(Measured e) : v(std::move(e)) {}
  friend bool operator==(const Event&, const Event&) = default;
};
STRATA_DATA_SUM(Event, "app", "App.Event", v, (Started, Measured))
STRATA_ENUM(Tone, "app", "App.Tone", Low, Mid, High)
struct History;
struct Origin {};
// History is still incomplete here, so the earlier history is held through a Box: a direct member
// would make the type contain itself. The recursion ends at an Origin. These types define no
// equality, so describedTypes encodes and shows a History but does not compare one.
struct Step {
  Event event;
  Box<History> before;
};
struct History {
  std::variant<Origin, Step> v;
  History(Origin o) : v(o) {}
  History(Step s) : v(std::move(s)) {}
};
STRATA_CON_PLAIN(Origin, "Origin", ())
STRATA_CON_PLAIN(Step, "Step", (event, before))
STRATA_DATA_SUM(History, "app", "App.History", v, (Origin, Step))
}  // namespace uses

namespace strata::hashable {
// A specialisation must be declared in a namespace enclosing its template, which is why uses is
// closed above and reopened below. The three stand before describedTypes, since specialising after
// a use that instantiates the template is an error. Each passes itself to its base, which supplies
// the members for an empty body.
template <> struct Hashable<uses::Reading> : HashableDefaults<Hashable<uses::Reading>, uses::Reading> {};
template <> struct Hashable<uses::Event> : HashableDefaults<Hashable<uses::Event>, uses::Event> {};
template <> struct Hashable<uses::Tone> : HashableDefaults<Hashable<uses::Tone>, uses::Tone> {};
}  // namespace strata::hashable

namespace uses {

// Results are cast to void so that a discarded value draws no warning under strict flags. Round
// trips nest the two calls, which makes the compiler instantiate the writing and the reading side
// at the same type.
void describedTypes() {
  Event s = Measured{List<Reading>{Reading{"t1", Just(2.5), 7}}};
  (void)show(s), (void)read<Event>(show(s)), (void)show(List<Tone>{Tone::Low}), (void)read<Tone>("High");
  (void)binary::decode<Event>(binary::encode(s)), (void)binary::decodeOrFail<Reading>(binary::encode(Reading{"", {}, 0}));
  (void)hashable::hash(s), (void)hashable::hash(Tone::Mid), (void)(s == s);
  (void)Enum<Tone>::fromEnum(Tone::High), (void)Enum<Tone>::enumFromTo(Tone::Low, Tone::High);
  // A history of one step: its event is a copy of s and its box holds an Origin, so encoding and
  // showing it go through the recursive case once and then the base case.
  History h = Step{s, History(Origin{})};
  (void)binary::decode<History>(binary::encode(h)), (void)show(h);
  (void)binary::runGet(seqRight(binary::skip(1), binary::bytesRead()), binary::encode(s));
  (void)binary::runGet(fmap([](Word8 w) { return Int(w) + 1; }, binary::getWord8()), binary::encode(s));
  (void)binary::runGet(strata::bind(binary::getWord8(), [](Word8 n) { return binary::getByteString(Int(n)); }),
                       binary::encode(s));
}

void containers() {
  Map<Int, String> m = map::fromList(List<std::pair<Int, String>>{{2, "b"}, {1, "a"}});
  // The combining function receives the new value and the old one, and joins them old first. Key 3
  // is not in the map yet, so "c" goes in without a call to it.
  m = map::insertWith([](const String& n, const String& o) { return o + n; }, Int(3), String("c"), m);
  // The inner deletion comes first and removes key 2; then key 1 gets its mark. The map is left
  // with 1 as "a!" and 3 as "c".
  m = map::adjust([](const String& v) { return v + "!"; }, Int(1), map::delete_(Int(2), m));
  (void)map::lookup(Int(1), m), (void)map::elemAt(0, m), (void)map::toAscList(map::union_(m, m));
  (void)map::filterWithKey([](Int k, const String&) { return k > 1; }, m);
  // Key 2 was deleted above, so the split finds no hit: key 1 falls in the lower part and key 3 in
  // the upper.
  auto [lo, hit, hi] = map::splitLookup(Int(2), m);
  (void)lo, (void)hit, (void)hi;
  Set<Int> s = set::fromList(List<Int>{3, 1, 2});
  (void)set::member(Int(2), s), (void)set::elemAt(1, set::insert(Int(5), s)), (void)set::toList(set::difference(s, s));
  // The keys include a negative one. Deleting 64 yields a new map and leaves im as it was, so the
  // union with im still holds both -1 and 64.
  IntMap<Int> im = intmap::fromList(List<std::pair<Int, Int>>{{-1, 1}, {64, 2}});
  (void)intmap::keys(intmap::union_(im, intmap::delete_(Int(64), im)));
  (void)IntSet{1, 2, 3}.size();
  Seq<Int> q = seq::fromList(List<Int>{1, 2, 3});
  // Adding at both ends gives 0, 1, 2, 3, 4. The index call below stays inside these five
  // elements, while lookup is given position 9, past the end, where its answer is an empty Maybe.
  q = seq::snoc(seq::cons(Int(0), q), Int(4));
  (void)seq::index(q, 2), (void)seq::lookup(9, q), (void)seq::reverse(q), (void)seq::splitAt(2, q);
  HashMap<String, Int> h = hashmap::fromList(List<std::pair<String, Int>>{{"a", 1}, {"b", 2}});
  // Key "a" already holds 1, so the function is called and the entry becomes 3 + 1 = 4.
  h = hashmap::insertWith([](Int a, Int b) { return a + b; }, String("a"), 3, h);
  (void)hashmap::lookup(String("a"), hashmap::delete_(String("b"), h)), (void)hashmap::toList(h);
  (void)hashset::member(Int(1), hashset::fromList(List<Int>{1, 2}));
  // Eight elements, 0 to 70 in tens. The slice starts at position 2, so its own index 0 is the
  // element 20. Position 9 lies past the end, which is why indexMaybe is used for it. The filter
  // drops 0 and 10 before the map adds one.
  Vector<Int> v = vector::generate(8, [](Int i) { return i * 10; });
  (void)vector::index(vector::slice(2, 4, v), 0), (void)vector::indexMaybe(v, 9);
  (void)vector::toList(vector::map([](Int x) { return x + 1; }, vector::filter([](Int x) { return x > 10; }, v)));
  Tree<Int> t = tree::Node(Int(1), {tree::Node(Int(2))});
  (void)show(t), (void)flatten(t);
  (void)show(m), (void)show(s), (void)show(q), (void)show(h), (void)show(v);
}

void lists() {
  // The numbers 1 to 100, so the sum is 5050 and the product of the first five is 120. The right
  // fold's step receives the rest as a Lazy and must force it, whereas the left fold's step gets a
  // plain accumulator and ends at -5050. The lists from iterate and cycle have no end, so they are
  // built here but not walked.
  List<Int> xs = rangeFromTo(Int(1), Int(100));
  (void)length(xs), (void)sum(xs), (void)product(take(5, xs)), (void)reverse(xs), (void)elem(Int(3), xs);
  (void)foldr([](Int a, const Lazy<Int>& b) { return a + b.force(); }, Int(0), xs);
  (void)foldl([](Int a, Int b) { return a - b; }, Int(0), xs);
  (void)list::map([](Int x) { return x * 2; }, filter([](Int x) { return x % 2 == 0; }, xs));
  (void)zip(xs, list::map([](Int x) { return show(x); }, xs)), (void)concatMap([](Int x) { return List<Int>{x, x}; }, xs);
  (void)splitAt(3, xs), (void)span([](Int x) { return x < 5; }, xs), (void)lookup(Int(2), zip(xs, xs));
  (void)sortBy([](Int a, Int b) { return compare(b, a); }, xs), (void)sort(xs), (void)nub(xs), (void)group(xs);
  (void)iterate([](Int x) { return x * 2; }, Int(1)), (void)cycle(xs), (void)replicate(3, xs);
  (void)rangeFromThenTo(Word8(1), Word8(3), Word8(200)), (void)rangeFromThenTo(Int(1), Int(3), Int(200));
  (void)rangeFromTo(U'a', U'z');
  // The first argument is the guaranteed head and xs follows it, so the number 1 appears twice at
  // the front and there are 101 elements.
  NonEmpty<Int> ne(1, xs);
  (void)show(ne), (void)show(xs);
  // The function is stored, not called, until force asks for the value.
  Lazy<Int> later = Lazy<Int>::delay([] { return Int(7); });
  (void)later.force();
}

void numbersAndText() {
  // The thirty digits do not fit a 64-bit integer, so a is built from text, and the star takes the
  // value out of the optional result. The divisor b is negative, so the division calls below meet
  // operands of unlike sign.
  Integer a = *Integer::fromString("123456789012345678901234567890"), b(Int(-7));
  (void)(a + b), (void)(a * b), (void)div(a, b), (void)mod(a, b), (void)quotRem(a, b), (void)gcd(a, b);
  (void)(a & b), (void)(a << 3), (void)a.toString(), (void)show(a);
  Natural n(Word(5));
  (void)(n * n), (void)show(n);
  // One third is not exact in binary floating point but is exact as a ratio: r + r is two thirds,
  // and truncating r to an Integer gives 0.
  Rational r = Rational(Integer(1), Integer(3));
  (void)(r + r), (void)show(r), (void)truncate<Integer>(r);
  (void)show(Double(1.5)), (void)show(Word8(3)), (void)show(Just(Int(-1))), (void)show(std::pair<Int, Char>(1, U'x'));
  (void)read<Int>("12"), (void)read<Double>("1.5e3"), (void)readMaybe<List<Int>>("[1,2]"), (void)readEither<Integer>("9");
  (void)read<List<std::pair<Int, String>>>("[(1,\"a\")]");
  // The two escaped bytes are the UTF-8 form of a single accented letter, so the literal has six
  // bytes for five characters. A hex escape runs on while hex digits follow; the letter l is not
  // one, so it ends the escape correctly.
  text::Text t = text::Text::pack("h\xc3\xa9llo");
  (void)t.length(), (void)t.unpack(), (void)t.toChars(), (void)show(t);
  bytestring::ByteString bs = bytestring::ByteString::fromString("abc");
  (void)bs.take(2), (void)bs.drop(1), (void)show(bs), (void)bytestring::concat({bs, bs});
}

void effects() {
  // Building act runs nothing. When it is run, the inner action yields 1 and the mapped function
  // makes it 2; the bind below then doubles that to 4.
  IO<Int> act = fmap([](Int x) { return x + 1; }, io([] { return Int(1); }));
  (void)runIO(strata::bind(act, [](Int x) { return pure<TyIO>(x * 2); }));
  (void)runIO(catch_<ErrorCall>(throwIO<Int>(ErrorCall("x")), [](const ErrorCall&) { return pure<TyIO>(Int(0)); }));
  // Creating the reference is itself an action, so it has to be run to obtain ref. The same holds
  // for the update below: without runIO it would be a description that changes nothing.
  IORef<Int> ref = runIO(newIORef(Int(0)));
  runIO(modifyIORef(ref, [](Int x) { return x + 1; }));
  (void)runIO(readIORef(ref));
  TVar<Int> tv = runIO(newTVarIO(Int(0)));
  // The update is a transaction, which atomically turns into an IO action and runIO then performs,
  // taking the variable from 0 to 1.
  runIO(atomically(modifyTVar(tv, [](Int x) { return x + 1; })));
  (void)runIO(readTVarIO(tv));
  using St = strict::State<Int, Int>;
  // Returns the current state and doubles it: from state 3 the result is 3 and the next state 6.
  St step = strict::state<Int>([](Int s) { return std::pair<Int, Int>(s, s * 2); });
  // Runs step twice, the second time from the state the first one left. From 3, a is 3 and b is 6,
  // so the result is 306 with state 12. The liftA2 below then runs step once more, giving 306 * 10
  // + 12 = 3072 with state 24. The lambda copies step, so it does not depend on the local.
  St two = strata::bind(step, [step](Int a) { return fmap([a](Int b) { return a * 100 + b; }, step); });
  (void)strict::runState(liftA2([](Int a, Int b) { return a * 10 + b; }, two, step), Int(3));
  (void)strict::runState(strata::then(strict::put<Int>(Int(5)), strict::modify<Int>([](Int s) { return s + 1; })), Int(0));
  (void)runIO(strict::execStateT(strict::modifyStrict<Int, TyIO>([](Int s) { return s + 1; }), Int(0)));
  (void)runReaderT(asks<Int, TyCon<Either, String>>([](Int e) { return e + 1; }), Int(1));
}

void time_() {
  using namespace strata::time;
  // February 2024 has 29 days, so day 30 is clipped to the 29th.
  Day d = fromGregorian(2024, 2, 30);
  // Forty days after 29 February 2024: 31 of them reach 31 March and the other nine reach 9 April.
  auto [y, m, dd] = toGregorian(addDays(40, d));
  (void)y, (void)m, (void)dd, (void)diffDays(d, fromGregorian(2000, 1, 1)), (void)toWeekDate(d), (void)dayOfWeek(d);
  // 45005 seconds after midnight is 12:30:05, since 12 hours are 43200 seconds and 1805 remain.
  UTCTime u(d, secondsToDiffTime(45005));
  (void)formatTime(defaultTimeLocale(), "%Y-%m-%dT%H:%M:%S%z %A %j %V", u), (void)show(u);
  (void)formatTime(defaultTimeLocale(), "%F %T", utcToLocalTime(utc, u)), (void)formatTime(defaultTimeLocale(), "%F", d);
  (void)parseTimeM<TyMaybe, Day>(false, defaultTimeLocale(), "%Y-%m-%d", "2024-02-05");
  (void)parseTimeOrError<UTCTime>(true, defaultTimeLocale(), "%FT%T", " 2024-02-05T10:20:30");
  (void)readSTime<TimeOfDay>(false, defaultTimeLocale(), "%-H", "12:30");
  (void)iso8601Show(u), (void)iso8601ParseM<Day>("2023-07-01"), (void)formatShow(weekDateFormat(BasicFormat), d);
  (void)diffUTCTime(u, posixSecondsToUTCTime(POSIXTime())), (void)addUTCTime(NominalDiffTime(), u);
  (void)read<Day>("2024-01-01"), (void)read<UTCTime>("2024-01-01 00:00:00 UTC");
}

void arraysAndBinary() {
  using namespace strata::array;
  // The bounds are inclusive, so 0 to 9 is ten slots, of which the list supplies the first three.
  // Index 2, read below, holds the third of these, 3.
  auto a = listArray<UArray<Int, Int64>>({0, 9}, List<Int64>{1, 2, 3});
  (void)at(a, Int(2)), (void)show(a), (void)elems(a), (void)bounds(a);
  // Both pairs name index 1, so their values are added in turn onto the initial 0: 0 + 2 + 3 = 5.
  // Index 0 receives no pair and keeps the initial value.
  auto h = accumArray<UArray<Int, Int>>(std::plus<>{}, 0, {0, 3}, List<std::pair<Int, Int>>{{1, 2}, {1, 3}});
  (void)at(h, Int(1));
  // A pair as index type makes the array two-dimensional, its bounds being the two opposite
  // corners. This array's elements are Lazy values, here already computed, where the unboxed
  // arrays above take plain ones.
  auto b = listArray<Array<std::pair<Int, Int>, Int>>({{0, 0}, {1, 1}}, {Lazy<Int>::ready(1), Lazy<Int>::ready(2)});
  (void)at(b, std::pair<Int, Int>(1, 0)), (void)show(b);
  auto doubles = thaw<STUArray<RealWorld, Int, Double>>(a);  // another element type
  (void)freeze<UArray<Int, Double>>(doubles);
  (void)binary::encode(List<Int>{1, 2}), (void)binary::decodeOrFail<List<Int>>(binary::encode(List<Int>{1, 2}));
  (void)binary::decode<Map<String, Maybe<Double>>>(binary::encode(Map<String, Maybe<Double>>{}));
  (void)binary::decode<std::tuple<Word16, Integer, Char>>(binary::encode(std::tuple<Word16, Integer, Char>(1, Integer(2), U'x')));
  (void)binary::encode(a), (void)binary::encode(Seq<Int>());
  (void)binary::runPut(binary::put(Int64(3))), (void)binary::decode<Float>(binary::encode(Float(1)));
  (void)hashable::hash(text::Text::pack("abc")), (void)hashable::hashWithSalt(42, std::tuple(Int(1), U'x', 2.5));
  (void)hashable::hash(List<String>{"a"}), (void)hashable::hash(Map<Int, Int>()), (void)hashable::hash(Integer(5));
  (void)hashable::hash(Double(0.5)), (void)hashable::hash(Maybe<Word8>()), (void)hashable::hash(Either<Int, String>(Left(Int(1))));
}

void identifiers() {
  using namespace strata::uniqueid;
  // Drawing a value also returns the generator to use next; g is that successor, and a further
  // draw would have to start from it rather than from the seed.
  auto [u, g] = strata::random<UUID>(mkStdGen(1));
  (void)g, (void)fromString(toString(u)), (void)toText(u), (void)show(u), (void)read<UUID>(show(u));
  (void)binary::encode(u), (void)hashable::hash(u), (void)toWords(u), (void)fromWords(1, 2, 3, 4), (void)toByteString(u);
  // The set is the place where UUID serves as a key, which needs its hash and its equality
  // together.
  HashSet<UUID> seen = hashset::insert(u, HashSet<UUID>());
  (void)hashset::member(u, seen);
  using namespace strata::split;
  // The two adjacent commas enclose an empty cell, so splitOn gives three cells: a, nothing and b.
  // Chunks of two ignore the commas' role and pair the four characters as "a," and ",b".
  List<Char> line{U'a', U',', U',', U'b'};
  (void)splitOn(List<Char>{U','}, line), (void)wordsBy([](Char c) { return c == U' '; }, line);
  (void)chunksOf(2, line), (void)splitPlaces(List<Int>{1, 2}, line), (void)splitWhen([](Char c) { return c == U','; }, line);
  (void)split::split(dropDelims(oneOf(List<Char>{U','})), line), (void)linesBy([](Char c) { return c == U'\n'; }, line);
}

void consoleAndDocuments() {
  using namespace strata::consolestyle;
  SGR s = SetColor(Foreground, Vivid, Red);
  (void)show(s), (void)readMaybe<SGR>("SetPaletteColor Background 200"), (void)xterm6LevelRGB(1, 2, 3);
  (void)consolecontrol::setSGRCode({s}), (void)consolecontrol::cursorUpCode(2);
  (void)consolecontrol::hyperlinkCode("https://example.org", "site");
  // Mapping applies to both dimensions, giving 48 and 160, and the product folds them into the
  // number of cells, 24 * 80 = 1920.
  windowdims::Window<Int> w(24, 80);
  (void)fmap([](Int x) { return 2 * x; }, w), (void)product(w), (void)runIO(windowdims::size<Int>());
  namespace ld = strata::layoutdoc;
  // A group is laid out on one line when it fits. "let x = 1" needs nine columns of the eighty
  // given below, so the line break becomes a space and the nesting of 2 has no effect.
  ld::Doc d = ld::group(ld::besideLine(ld::bold(ld::text("let")), ld::nest(2, ld::text("x = 1"))));
  (void)ld::displayS(ld::renderPretty(0.4f, 80, ld::red(d))).text(), (void)show(ld::list(List<ld::Doc>{ld::int_(1), ld::int_(2)}));
  (void)show(ld::hang(4, ld::fillSep(List<ld::Doc>{ld::text("a"), ld::text("b")})));
  namespace js = strata::jsonic;
  js::Value doc = js::Object_({{js::Text::pack("n"), js::toJSON(Int(1))}, {js::Text::pack("s"), js::toJSON(String("x"))}});
  // A copy of the defaults, so that setting the indent below changes this configuration and not
  // the shared one.
  jsonlayout::Config c = jsonlayout::defConfig;
  c.confIndent = jsonlayout::Spaces(2);
  (void)jsonlayout::encodePretty(doc), (void)jsonlayout::encodePrettyToTextBuilderWith(c, doc);
  (void)runIO(temporary::withSystemTempDirectory("work", [](const String& dir) { return pure<TyIO>(Int(dir.size())); }));
  (void)temporary::writeTempFile("/var/tmp", "notes.txt", "text");
}

void structures() {
  // The list has repeats on purpose: ordNub reduces it to 3, 1, 2, in order of first appearance.
  // Multiplying by position gives 0, 1, 6, 6, 4. The imapAccumL call replaces each element by its
  // position while its running sum reaches 10.
  List<Int> xs{3, 1, 3, 2, 1};
  // The map is later aligned with itself, so both keys are found on both sides and the values add
  // up: "a" becomes 2 and "b" becomes 4.
  Map<String, Int> m = map::fromList(List<std::pair<String, Int>>{{"a", 1}, {"b", 2}});
  (void)keywalk::imap([](Int i, Int x) { return i * x; }, xs), (void)keywalk::itoList(m);
  (void)keywalk::iany([](Int i, Int x) { return i == x; }, xs), (void)keywalk::ifind([](const String& k, Int) { return k == "a"; }, m);
  (void)keywalk::ifoldlStrict([](const String&, Int acc, Int x) { return acc + x; }, Int(0), m);
  (void)keywalk::itraverse([](const String&, Int v) { return Just(v); }, m);
  (void)keywalk::ifor(xs, [](Int i, Int x) { return Just(i + x); });
  (void)keywalk::imapAccumL([](Int i, Int s, Int x) { return std::pair(s + x, i); }, Int(0), xs);
  (void)cullable::ordNub(xs), (void)cullable::hashNub(xs), (void)cullable::catMaybes(List<Maybe<Int>>{Just(Int(1))});
  (void)cullable::mapMaybe([](Int x) { return x > 1 ? Just(x) : Maybe<Int>(); }, xs);
  (void)cullable::wither([](Int x) { return Just(x > 1 ? Just(x) : Maybe<Int>()); }, xs);
  (void)cullable::ifilter([](Int i, Int) { return i % 2 == 0; }, xs), (void)cullable::filter([](Int x) { return x > 1; }, m);
  (void)overlay::align(Maybe<Int>(1), Maybe<Char>()), (void)overlay::padZip(List<Int>{1, 2}, List<Int>{10});
  (void)overlay::alignWith([](const these::These<Int, Int>& t) { return these::mergeThese(std::plus<>{}, t); }, m, m);
  (void)overlay::sequenceL(List<List<Int>>{{1, 2, 3}, {4}}), (void)overlay::salign(List<String>{"a"}, List<String>{"c"});
  (void)overlay::crosswalk([](Int x) { return Maybe<Int>(x); }, xs);
  using namespace strata::these;
  // Holds the first side alone, so fromThese takes 1 from t and fills the second side from its
  // default, giving 1 and "d".
  These<Int, String> t = This(Int(1));
  (void)show(t), (void)fromThese(Int(0), String("d"), t), (void)justHere(t), (void)binary::encode(t), (void)hashable::hash(t);
  (void)partitionThese(List<These<Int, Char>>{This(Int(1)), That(Char('q'))});
  // The extend call applies sum to the list and to each of its tails, giving 6, 5, 3; extract then
  // takes the first, 6.
  NonEmpty<Int> ne{1, 2, 3};
  (void)comonad::extract(comonad::extend([](const NonEmpty<Int>& s) { return sum(s); }, ne));
  // A function together with a position. Peeking at 7 calls the function there and gives 70,
  // without regard to the stored position 5.
  auto st = comonad::store(Function<Int(Int)>([](Int p) { return p * 10; }), Int(5));
  (void)comonad::peek(Int(7), st), (void)comonad::ask(comonad::env(Int(1), Int(5)));
  (void)reducible::maximum(ne), (void)reducible::foldr1([](Int a, const Lazy<Int>& r) { return a - *r; }, ne);
  (void)reducible::toNonEmpty(ne), (void)reducible::foldMap1([](Int x) { return List<Int>{x}; }, ne);
  namespace sg = strata::semigroupoids;
  (void)sg::alt(Maybe<Int>(), Maybe<Int>(2)), (void)sg::psum(List<Maybe<Int>>{Nothing, Just(Int(2))});
  (void)sg::duplicated(xs), (void)sg::traverse1([](Int x) { return x > 0 ? Just(x) : Maybe<Int>(); }, ne);
  (void)sg::intercalateMap1(String(","), [](Int x) { return show(x); }, ne), (void)sg::liftF2(std::plus<>{}, xs, xs);
  // Each layer pairs a number with the seed of the next, so the chain from 7 has no end. The fold
  // below can still answer 7, because it receives the rest as a Lazy and does not force it.
  auto nats = recursion::unfoldFix([](Int n) { return std::pair<Int, Int>(n, n + 1); }, Int(7));
  (void)recursion::foldFix([](const std::pair<Int, Lazy<Int>>& l) { return l.first; }, nats);
  (void)distributive::distribute(List<Function<Int(Int)>>{[](Int x) { return x + 1; }});
  (void)regroup::regroup(std::pair(std::pair(1, 2), 3)), (void)regroup::swap(std::tuple(1, 2, 3));
  (void)def<std::pair<Int, List<Int>>>(), (void)tagged::untag(tagged::tagWith(Proxy<Bool>{}, Int(4)));
  IORef<Int> r = runIO(newIORef(Int(0)));
  // Run directly in IO, this takes the reference from 0 to 1. The calls below name their carrier
  // instead.
  runIO(accessor::update(r, [](Int x) { return x + 1; }));
  using RIO = TyCon<ReaderT, Int, TyIO>;
  // The bind orders the two steps: the reference is set to 3, then raised by 4 to 7. The lambda
  // copies r, since it is called when the action runs.
  auto act = Monad<RIO>::bind(accessor::set<RIO>(r, Int(3)), [r](Unit) { return accessor::update<RIO>(r, [](Int x) { return x + 4; }); });
  // The reader needs an environment before it becomes an IO action; this 0 is not read by either
  // step.
  runIO(runReaderT(act, Int(0)));
  (void)contravariant::divided(Predicate<Int>([](Int x) { return x > 0; }), Predicate<String>([](const String& x) { return !x.empty(); }));
}

// Exact powers and logarithms on big numbers: 2 to the 100th has logarithm 100, 999 has the
// decimal logarithm 2 because it is rounded down, and 2 to the 64th is one more than a 64-bit word
// can hold.
void textsAndNumbers() {
  using namespace strata::compactstring::literals;
  // A universal escape takes exactly four hex digits, so the v after it is a separate character
  // and the text has five. The suffix needs the literals namespace opened above.
  compactstring::ShortText t = "na\u00efve"_st;
  (void)compactstring::take(2, t), (void)compactstring::isPrefixOf(t, t), (void)show(t), (void)hashable::hash(t);
  (void)binary::encode(t), (void)compactstring::length(t), (void)compactstring::splitAt(2, t);
  (void)magnitude::integerLog2(Integer(1) << 100), (void)magnitude::integerLog10(Integer(999));
  (void)magnitude::integerPower(Integer(3), 5), (void)magnitude::naturalPower(Natural(2), 64);
  (void)scanbuffer::text::member(U'q', scanbuffer::text::charClass("a-zA-Z0-9_"));
  (void)scanbuffer::bytestring::memberWord8('7', scanbuffer::bytestring::charClass("0-9"));
  (void)calendarwords::iso8601DateFormat(Just(String("%H:%M:%S"))), (void)show(calendarwords::defaultTimeLocale());
  (void)hashable::hash(time::fromGregorian(2024, 2, 29)), (void)hashable::hashWithSalt(7, time::Monday);
}

// Each effect class is used at one concrete carrier, named by a local alias or, for try_, plain
// IO. The state run ends at 4, from 3 plus 1. The local call doubles the environment 3 to 6 before
// asks adds one, giving 7. The thrown "no" is caught and becomes its length, 2, and censor
// rewrites the log to "hi!".
void capabilities() {
  using namespace strata::effectclasses;
  using M = TyCon<strict::StateT, Int, TyIdentity>;
  (void)strict::execState(strata::then(put<M>(Int(3)), effectclasses::modifyStrict<M>([](Int s) { return s + 1; })), Int(0));
  using R = TyCon<ReaderT, Int, TyIdentity>;
  (void)runReader(local([](Int e) { return e * 2; }, asks<R>([](Int e) { return e + 1; })), Int(3));
  using E = TyCon<ExceptT, String, TyIdentity>;
  (void)runExcept(catchError(throwError<E, Int>(String("no")), [](const String& e) { return pure<E>(Int(e.size())); }));
  using W = TyCon<strict::WriterT, String, TyIdentity>;
  (void)strict::execWriter(censor([](const String& w) { return w + "!"; }, tell<W>(String("hi"))));
  (void)runIO(exceptions::try_<IOException>(io([] { return Int(3); })));
  using C = TyCon<exceptions::CatchT, TyIdentity>;
  (void)runCatch(exceptions::catch_(exceptions::throwM<C, Int>(ErrorCall("x")), [](const ErrorCall&) { return pure<C>(Int(1)); }));
}

}  // namespace uses
