#!/usr/bin/env python3
"""Tests of tools/bench_table.py: the registry's form, the figures it takes
from a run's results, and what --only keeps of the page. The ctest entry
bench_table runs them. Run from anywhere:

    python3 tools/test_bench_table.py
"""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_table as bt  # noqa: E402


def registry(text):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    try:
        return bt.read_registry(f.name)
    finally:
        os.remove(f.name)


def entry(name, t, k=0, unit="ns", **extra):
    return {"name": name, "run_name": name, "run_type": "iteration", "repetition_index": k,
            "real_time": t, "cpu_time": t, "time_unit": unit, **extra}


class Registry(unittest.TestCase):
    def test_braces_expand_in_lockstep(self):
        rows = registry("# a comment\n\n"
                        "x.{a,b} | ratio | <= {2,3} | p:BM_{A,B}/1 | p:BM_Peer | `f({1\\, 2,3\\, 4})` and try { it } | peer\n")
        self.assertEqual([r.id for r in rows], ["x.a", "x.b"])
        self.assertEqual([r.bound for r in rows], [2.0, 3.0])
        self.assertEqual([r.ours.name for r in rows], ["BM_A/1", "BM_B/1"])
        # An escaped comma stays in its choice; braces without a comma are text.
        self.assertEqual([r.what for r in rows], ["`f(1, 2)` and try { it }", "`f(3, 4)` and try { it }"])

    def test_references(self):
        r = registry("x | ratio own-process | <= 1 | p:BM_X<A, b>/real_time/threads:8@real | "
                     "p:BM_F/iterations:1@peakB/byte#first | what | peer\n")[0]
        self.assertTrue(r.own_process)
        self.assertEqual((r.ours.source, r.ours.name, r.ours.field, r.ours.first),
                         ("p", "BM_X<A, b>/real_time/threads:8", "real", False))
        self.assertEqual((r.peer.name, r.peer.field, r.peer.first), ("BM_F/iterations:1", "peakB/byte", True))

    def test_malformed_rows_are_refused(self):
        cases = [
            ("x | ratio | <= 1 | p:A | p:B | what", "6 fields"),
            ("x y | ratio | <= 1 | p:A | p:B | what | peer", "bad id"),
            ("x | speed | <= 1 | p:A | p:B | what | peer", "bad kind"),
            ("x | ratio alone | <= 1 | p:A | p:B | what | peer", "bad kind"),
            ("x | ratio | < 1 | p:A | p:B | what | peer", "is not '<= X'"),
            ("x | share | <= 1 | p:A | p:B | what | peer", "share row"),
            ("x | ratio | >= 1 | p:A | p:B | what | peer", "share row"),
            ("x | context | <= 1 | p:A | p:B | what | peer", "context row"),
            ("x | ratio | <= 1 | A | p:B | what | peer", "is not SOURCE:NAME"),
            ("x | limit | <= 1 | p:A | p:B | what | peer", "limit row"),
            ("x | ratio | <= 1 | p:A | 16 | what | peer", "limit row"),
            ("x | ratio | <= 1 | 16 | p:B | what | peer", "strata side"),
            ("x.{a,b} | ratio | <= 1 | p:{A,B,C} | p:B | what | peer", "different lengths"),
            ("x | ratio | <= 1 | p:A | p:B | what | peer\nx | ratio | <= 1 | p:A | p:B | w | p", "used twice"),
        ]
        for text, error in cases:
            with self.subTest(text=text):
                with self.assertRaisesRegex(bt.RegistryError, error):
                    registry(text + "\n")

    def test_the_project_registry_reads(self):
        rows = bt.read_registry()
        self.assertTrue(rows)
        self.assertEqual(len({r.id for r in rows}), len(rows))


class Figures(unittest.TestCase):
    """Rows computed from a small run: times in several units, repetitions,
    a counter, an own-process file and a tool's results."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.saved = bt.RESULTS
        bt.RESULTS = self.dir.name

        def write(name, benchmarks, date="2026-12-18", load=(3.0, 4.5)):
            with open(os.path.join(self.dir.name, name + ".json"), "w") as f:
                json.dump({"benchmarks": benchmarks}, f)
            with open(os.path.join(self.dir.name, name + ".run.json"), "w") as f:
                json.dump({"date": date, "load": list(load)}, f)

        write("p", [entry("Ours", 3.0, 0, "us"), entry("Ours", 9.0, 1, "us"), entry("Ours", 4.0, 2, "us"),
                    entry("Ours_median", 4.0, unit="us") | {"run_type": "aggregate", "run_name": "Ours"},
                    entry("Peer", 2000.0), entry("Big", 1.0, unit="ms", **{"peakB/byte": 20.0}),
                    entry("Broken", 1.0) | {"error_occurred": True}])
        write("p.own", [entry("Ours", 5.0, 0, "ms"), entry("Ours", 1.0, 1, "ms"), entry("Peer", 2.0, 0, "ms")],
              load=(7.0, 8.0))
        write("tool", [entry("a", 2.0, unit="s", max_rss=3e9), entry("b", 1.0, unit="s", max_rss=1e9)])
        self.results = bt.Results()

    def tearDown(self):
        bt.RESULTS = self.saved
        self.dir.cleanup()

    def row(self, text):
        return registry(text + " | what | peer\n")[0]

    def test_kinds(self):
        cases = [
            # The median of the iterations (3, 9, 4 µs: 4 µs), the aggregate entry not counted.
            ("x | ratio | <= 3 | p:Ours | p:Peer", 2.0, True),
            ("x | share | >= 0.6 | p:Ours | p:Peer", 0.5, False),
            ("x | growth | <= 300 | p:Big | p:Ours", 250.0, True),
            ("x | context | - | p:Ours | p:Peer", 2.0, None),
            ("x | ratio own-process | <= 2 | p:Ours | p:Peer", 1.5, True),
            ("x | ratio own-process | <= 3 | p:Ours#first | p:Peer", 2.5, True),
            ("x | limit | <= 1 | p:Big@peakB/byte | 16", 1.25, False),
            ("x | limit | <= 1 | tool:a@max_rss | 2e9", 1.5, False),
            ("x | limit | <= 1 | tool:b | 1.5", 2 / 3, True),
            ("x | ratio | <= 1 | tool:a@real | tool:b@real", 2.0, False),
        ]
        for text, ratio, met in cases:
            with self.subTest(text=text):
                row = self.row(text)
                c = bt.compute(row, self.results)
                self.assertAlmostEqual(c["ratio"], ratio)
                self.assertEqual(bt.met(row, c["ratio"]), met)

    def test_a_side_without_result_is_not_measured(self):
        for text in ("x | ratio | <= 1 | p:Ours | p:Missing", "x | ratio | <= 1 | p:Broken | p:Peer",
                     "x | ratio | <= 1 | nowhere:Ours | p:Peer", "x | ratio | <= 1 | p:Ours@nocounter | p:Peer",
                     "x | ratio own-process | <= 1 | p:Big | p:Peer"):
            with self.subTest(text=text):
                self.assertIsNone(bt.compute(self.row(text), self.results))

    def test_date_load_and_figures(self):
        c = bt.compute(self.row("x | ratio | <= 3 | p:Ours | p:Peer"), self.results)
        self.assertEqual((c["ours"], c["peer"], c["date"], c["load"]), ("4.00 µs", "2.00 µs", "2026-12-18", "3.0–4.5"))
        c = bt.compute(self.row("x | ratio own-process | <= 3 | p:Ours | p:Peer"), self.results)
        self.assertEqual(c["load"], "7.0–8.0")

    def test_a_cut_short_results_file_is_not_measured(self):
        with open(os.path.join(self.dir.name, "cut.json"), "w") as f:
            f.write('{"benchmarks": [{"name": "A", ')
        self.assertIsNone(bt.compute(self.row("x | ratio | <= 1 | cut:A | p:Peer"), bt.Results()))


class Page(unittest.TestCase):
    def test_only_keeps_what_the_page_says(self):
        rows = registry("a.{x,y} | ratio own-process | <= 2 | p:A{1,2} | p:B | `f(a\\, b)` of n | the peer\n"
                        "b | share | >= 0.5 | p:C | p:D | more | other\n"
                        "c | limit | <= 1 | tool:a@max_rss | 2e9 | memory | a bound\n")
        cells = [{"ratio": 1.234, "ours": "12.3 ms", "peer": "10.0 ms", "date": "2026-12-18", "load": "1.0–2.0"},
                 {"ratio": None}, {"ratio": 0.25, "ours": "1.00 µs", "peer": "250 ns", "date": "2026-12-17", "load": "3.0"},
                 {"ratio": 1.1, "ours": "2.10 GiB", "date": "2026-12-16", "load": "5.0"}]
        for row, c in zip(rows, cells):
            c["status"] = "not measured" if c["ratio"] is None else "met" if bt.met(row, c["ratio"]) else "not met"
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "page.md")
            with open(path, "w") as f:
                f.write(bt.render(rows, cells))
            kept, _ = bt.read_table(path)
        self.assertEqual(set(kept), {"a.x", "b", "c"})
        self.assertEqual(kept["a.x"], {"ratio": 1.23, "ours": "12.3 ms", "peer": "10.0 ms",
                                       "date": "2026-12-18", "load": "1.0–2.0", "target": "≤ 2", "met": True})
        self.assertEqual((kept["b"]["ratio"], kept["b"]["ours"], kept["b"]["peer"]), (0.25, "1.00 µs", "250 ns"))
        self.assertEqual((kept["c"]["ours"], kept["c"]["peer"]), ("2.10 GiB", None))
        self.assertEqual(bt.cell(rows[3], None, kept, {"p"})["status"], "not met")

    def test_a_kept_verdict_survives_rounding(self):
        # 1.503 reads as 1.50 against a bound of 1.5: the page's "not met" stands
        # until the target changes.
        row = registry("r | ratio | <= 1.5 | p:A | p:B | w | p\n")[0]
        c = {"ratio": 1.503, "ours": "1.50 ns", "peer": "1.00 ns", "date": "2026-12-18", "load": "1.0"}
        c["status"] = "not met"
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "page.md")
            with open(path, "w") as f:
                f.write(bt.render([row], [c]))
            kept, _ = bt.read_table(path)
        self.assertEqual(bt.cell(row, None, kept, {"other"})["status"], "not met")
        looser = registry("r | ratio | <= 2 | p:A | p:B | w | p\n")[0]
        self.assertEqual(bt.cell(looser, None, kept, {"other"})["status"], "met")

    def test_the_plot_marks_every_row(self):
        rows = registry("a | share | >= 0.5 | p:A | p:B | w | p\nb | context | - | p:A | p:B | w | p\n"
                        "c | ratio | <= 3 | p:A | p:B | w | p\n")
        cells = [{"ratio": 0.25, "status": "not met"}, {"ratio": 1e6, "status": "context"},
                 {"ratio": None, "status": "not measured"}]
        out = bt.svg(rows, cells)
        self.assertEqual(out.count("<circle"), 2)
        self.assertIn("0.250 share", out)
        self.assertIn("off the scale", out)
        self.assertIn("not measured", out)


if __name__ == "__main__":
    unittest.main()
