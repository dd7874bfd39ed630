"""corvane.gantt draws the picture corvane-batch gantt draws; verify
refuses what corvane-batch verify refuses."""

from __future__ import annotations

import pathlib
import subprocess

import pytest

import corvane
from conftest import batch


@pytest.fixture(scope="module")
def ft10_run(tmp_path_factory: pytest.TempPathFactory) -> tuple[corvane.Run, pathlib.Path]:
    """A run of ft10 and the schedule file corvane-batch writes of it."""
    schedule = tmp_path_factory.mktemp("gantt") / "ft10.csv"
    batch("--benchmark", "ft10", "--seed", "1234", "--schedule", str(schedule))
    return corvane.run(corvane.benchmark("ft10"), seed=1234), schedule


@pytest.mark.parametrize(
    "name, keywords, options",
    [
        ("machines.svg", dict(critical_path=True), ["--critical-path"]),
        ("jobs.svg", dict(by="job"), ["--by", "job"]),
        ("both.png", dict(by="both", size=(800, 900), critical_path=True), ["--by", "both", "--size", "800x900", "--critical-path"]),
        ("machines.png", {}, []),
    ],
)
def test_the_picture_is_the_gantt_commands(ft10_run, tmp_path: pathlib.Path, name, keywords, options) -> None:
    run, schedule = ft10_run
    drawn = batch("gantt", "--benchmark", "ft10", str(schedule), "--out", str(tmp_path / ("batch-" + name)), *options)
    caption = corvane.gantt(run.instance, run.schedule, tmp_path / name, **keywords)
    assert drawn.stdout == f"{tmp_path / ('batch-' + name)}: seed 1234, {caption}\n"
    assert (tmp_path / name).read_bytes() == (tmp_path / ("batch-" + name)).read_bytes()


def test_a_pdf_is_the_gantt_commands_page(ft10_run, tmp_path: pathlib.Path) -> None:
    run, schedule = ft10_run
    batch("gantt", "--benchmark", "ft10", str(schedule), "--out", str(tmp_path / "batch.pdf"))
    corvane.gantt(run.instance, run.schedule.to_pandas(), tmp_path / "ft10.pdf")
    shown = [
        [
            subprocess.run([tool, str(tmp_path / pdf), *args], capture_output=True, text=True, check=True).stdout
            for tool, args in (("pdfinfo", []), ("pdftotext", ["-"]))
        ]
        for pdf in ("batch.pdf", "ft10.pdf")
    ]
    page = [next(line for line in info.splitlines() if line.startswith("Page size")) for info, _ in shown]
    assert page[0] == page[1]
    # A table without the run's seed leaves it out of the title.
    assert shown[1][1] == shown[0][1].replace(", seed 1234", "")


def test_an_invalid_schedule_is_refused_with_verifys_line(ft10_run, tmp_path: pathlib.Path) -> None:
    run, schedule = ft10_run
    rows = schedule.read_text().splitlines()
    fields = rows[3].split(",")
    fields[4] = str(int(fields[4]) + 1)  # job 0's operation 2 starts a unit late
    fields[5] = str(int(fields[5]) + 1)
    rows[3] = ",".join(fields)
    broken = tmp_path / "broken.csv"
    broken.write_text("\n".join(rows) + "\n")
    line = batch("verify", "--instance", "ft10", str(broken), status=4).stdout.strip()
    table = run.schedule.to_pandas()
    table.loc[2, ["start", "end"]] += 1
    with pytest.raises(corvane.InvalidSchedule) as refused:
        corvane.gantt(run.instance, table, tmp_path / "broken.svg")
    assert line == f"seed 1234: {refused.value}"
    assert not (tmp_path / "broken.svg").exists()


def test_what_gantt_cannot_draw(ft10_run, tmp_path: pathlib.Path) -> None:
    run, _ = ft10_run
    for keywords, message in (
        (dict(path=tmp_path / "ft10.jpg"), "path must name a .svg, .pdf or .png file"),
        (dict(by="operation"), "by is job, machine or both"),
        (dict(size=(49, 100)), r"size is \(width, height\) in pixels, each 50 to 10000"),
    ):
        with pytest.raises(ValueError, match=message):
            corvane.gantt(run.instance, run.schedule, **({"path": tmp_path / "ft10.svg"} | keywords))
    with pytest.raises(FileNotFoundError):
        corvane.gantt(run.instance, run.schedule, tmp_path / "no-folder" / "ft10.svg")
