"""read_records: an experiment's records as the DataFrame of merge's CSV."""

from __future__ import annotations

import csv
import json
import math
import pathlib
import shutil
import subprocess
import sys

import pandas as pd
import pytest

import corvane
from conftest import batch, batch_message
from test_process import ENVIRONMENT


def merged_rows(folder: pathlib.Path, out: pathlib.Path) -> list[dict[str, str]]:
    batch("merge", str(folder), "--csv", str(out))
    with out.open(newline="") as table:
        return list(csv.DictReader(table))


def test_the_frame_holds_the_merged_csv(records: pathlib.Path, tmp_path: pathlib.Path) -> None:
    rows = merged_rows(records, tmp_path / "merged.csv")
    frame = corvane.read_records(records)
    assert list(frame.columns) == list(rows[0])
    assert len(frame) == len(rows) == 12
    for row, (_, values) in zip(rows, frame.iterrows()):
        for column, field in row.items():
            value = values[column]
            if field == "":
                assert pd.isna(value), column
            elif column in ("gap", "ms"):
                assert value == float(field), column
            else:
                assert str(value) == field, column
    assert frame["best"].dtype == "Int64" and frame["seed"].dtype == "int64" and frame["gap"].dtype == "float64"
    # The merged CSV itself reads as the same frame.
    pd.testing.assert_frame_equal(corvane.read_records(tmp_path / "merged.csv"), frame)


def test_a_failed_run_has_no_results(records: pathlib.Path, tmp_path: pathlib.Path) -> None:
    table = tmp_path / "merged.csv"
    rows = merged_rows(records, table)
    rows[2]["status"] = "failed"
    with table.open("w", newline="") as out:
        writer = csv.DictWriter(out, fieldnames=list(rows[0]))
        writer.writeheader()
        writer.writerows(rows)
    frame = corvane.read_records(table)
    assert frame.loc[2, "status"] == "failed"
    assert frame.loc[2, ["best", "generation", "evaluations", "ms"]].isna().all()
    assert frame.loc[3, ["best", "generation", "evaluations", "ms"]].notna().all()


def test_a_run_recorded_twice_is_told_and_kept_once(records: pathlib.Path, tmp_path: pathlib.Path) -> None:
    copy = tmp_path / "copy"
    shutil.copytree(records, copy)
    with pytest.warns(RuntimeWarning, match="records the same run as"):
        frame = corvane.read_records(records, copy)
    pd.testing.assert_frame_equal(frame, corvane.read_records(records))


def test_a_grown_folder_is_numbered_as_merge_numbers_it(tmp_path: pathlib.Path) -> None:
    grown = tmp_path / "grown"
    for runs in ("1", "2"):  # more seeds: a second experiment in the folder
        batch("--benchmark", "ft06", "--generations", "5", "--runs", runs, "--seed", "7", "--out", str(grown))
    rows = merged_rows(grown, tmp_path / "merged.csv")
    frame = corvane.read_records(grown)
    assert "+" in rows[0]["experiment"]
    assert list(frame["experiment"]) == [row["experiment"] for row in rows]
    assert list(frame["index"]) == [int(row["index"]) for row in rows] == [0, 1]
    assert list(frame["seed"]) == [7, 8]


def test_a_bad_record_is_refused_naming_the_file_and_key(records: pathlib.Path, tmp_path: pathlib.Path) -> None:
    broken = tmp_path / "broken"
    shutil.copytree(records, broken)
    record = sorted(broken.glob("*/*/s101.json"))[0]
    text = json.loads(record.read_text())
    text["best"] = "short"
    record.write_text(json.dumps(text))
    expected = batch_message("merge", str(broken), "--json").removeprefix("merge: ")
    with pytest.raises(corvane.RecordError) as refused:
        corvane.read_records(broken)
    assert str(refused.value) == expected
    assert str(record) in expected and "best" in expected
    assert isinstance(refused.value, ValueError)


def test_without_pandas_the_message_says_what_is_missing(records: pathlib.Path) -> None:
    script = (
        "import sys; sys.modules['pandas'] = None\n"
        "import corvane\n"
        "run = corvane.run(corvane.benchmark('ft06'), seed=1)\n"
        f"corvane.read_records({str(records)!r})\n"
    )
    ended = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=ENVIRONMENT)
    assert ended.returncode == 1
    assert ended.stderr.rstrip().endswith(
        "ImportError: corvane needs pandas for DataFrames, and it is not installed "
        "(Debian: apt-get install python3-pandas)"
    )


def test_a_runs_tables_as_frames() -> None:
    run = corvane.run(corvane.benchmark("ft06"), seed=3, generations=20)
    trace = run.trace.to_pandas()
    assert list(trace.columns) == ["generation", "best", "average"]
    assert trace["generation"].tolist() == list(range(len(run.trace)))
    schedule = run.schedule.to_pandas()
    assert list(schedule.columns) == ["job", "operation", "machine", "start", "end"]
    assert corvane.verify(run.instance, schedule) == run.schedule.makespan
    assert math.isclose(run.gap, (run.best - 55) / 55 * 100)
