"""What the Python tests share: the built corvane-batch, and problem files in
every form it reads, written by corvane-batch itself."""

from __future__ import annotations

import os
import pathlib
import subprocess

import pytest

import corvane

# ctest names the build's corvane-batch; by hand, the one beside the package.
BATCH = os.environ.get(
    "CORVANE_BATCH", str(pathlib.Path(corvane.__file__).resolve().parents[2] / "batch" / "corvane-batch")
)


def batch(*args: str, cwd: os.PathLike | str | None = None, status: int = 0) -> subprocess.CompletedProcess:
    """corvane-batch with the arguments; it must end with the status."""
    done = subprocess.run(
        [BATCH, *args],
        cwd=cwd,
        capture_output=True,
        text=True,
        env={**os.environ, "QT_QPA_PLATFORM": "offscreen"},
        timeout=300,
    )
    assert done.returncode == status, f"corvane-batch {' '.join(args)}: status {done.returncode}\n{done.stderr}"
    return done


def options(keywords: dict) -> list[str]:
    """corvane.run's keywords as corvane-batch's options: whole numbers in
    decimal, other numbers as their shortest text (repr), texts as they are."""
    args = []
    for keyword, value in keywords.items():
        args += ["--" + keyword.replace("_", "-"), repr(value) if isinstance(value, float) else str(value)]
    return args


def batch_message(*args: str) -> str:
    """The first line corvane-batch refuses the arguments with (status 2),
    without its "corvane-batch: "."""
    line = batch(*args, status=2).stderr.splitlines()[0]
    assert line.startswith("corvane-batch: ")
    return line.removeprefix("corvane-batch: ")


@pytest.fixture(scope="session")
def problem_files(tmp_path_factory: pytest.TempPathFactory) -> dict[str, pathlib.Path]:
    """la02 in the standard form, the Taillard form and as the window's
    problem data file, and a collection of two instances."""
    folder = tmp_path_factory.mktemp("problems")
    files = {}
    for form, name in (("standard", "la02.txt"), ("taillard", "la02-taillard.txt"), ("dat", "la02.dat")):
        files[form] = folder / name
        batch("convert", "--instance", "la02", "--to", form, "--out", str(files[form]))
    batch("convert", "--instance", "la03", "--to", "standard", "--out", str(folder / "la03.txt"))
    files["collection"] = folder / "pair.txt"
    files["collection"].write_text(
        "Two instances\n"
        "instance tiny\nthree jobs on two machines\n+++++\n3 2\n0 3 1 2\n1 4 0 1\n0 2 1 5\n+++++\n"
        "instance la03copy\nla03 again\n+++++\n" + (folder / "la03.txt").read_text() + "+++++\n"
    )
    return files


@pytest.fixture(scope="session")
def records(tmp_path_factory: pytest.TempPathFactory) -> pathlib.Path:
    """The records of a small experiment: two instances, two setups, three
    seeds, with traces."""
    folder = tmp_path_factory.mktemp("experiment") / "runs"
    batch(
        "--benchmark", "ft06", "--instance", "la01", "--population", "20,30", "--generations", "40",
        "--runs", "3", "--seed", "100", "--record-trace", "--jobs", "2", "--out", str(folder),
    )  # fmt: skip
    return folder
