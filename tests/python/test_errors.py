"""What corvane-batch refuses, corvane refuses, with the batch's message
after the keyword in place of the option; what it takes, corvane takes."""

from __future__ import annotations

import pathlib
import subprocess
import sys
import textwrap

import pytest

import corvane
from conftest import batch, batch_message, options
from test_process import ENVIRONMENT

REFUSED = {
    "population 0": dict(population=0),
    "population above 4000": dict(population=4001),
    "population not a number": dict(population="abc"),
    "population a fraction": dict(population=1.5),
    "population beyond 32 bits": dict(population=10**12),
    "generations 0": dict(generations=0),
    "generations with a letter": dict(generations="200x"),
    "crossover above 1": dict(crossover=1.5),
    "mutation below 0": dict(mutation=-0.01),
    "elite with a letter": dict(elite="0.5x"),
    "elite not a number": dict(elite=float("nan")),
    "tournament negative": dict(tournament=-1),
    "tournament above the population": dict(population=10, tournament=11),
    "tournament 0 for tournaments": dict(tournament=0, selection="tournament"),
    "default tournament above the population": dict(population=5, selection="tournament"),
    "the first field refused is named": dict(population=0, generations=0),
    "selection unknown": dict(selection="best"),
    "seed 60000": dict(seed=60000),
    "seed negative": dict(seed=-1),
    "seed a fraction": dict(seed=2.5),
    "target not a makespan": dict(target="best"),
    "target beyond 32 bits": dict(target=2**31),
    "stagnation 0": dict(stagnation=0),
    "max_evaluations a fraction": dict(max_evaluations=1.5),
    "time_limit 0": dict(time_limit=0),
    "time_limit infinite": dict(time_limit=float("inf")),
    "time_limit not a number": dict(time_limit="soon"),
}

TAKEN = {
    "population below the default tournament, roulette": dict(population=5),
    "tournament 0 for roulette": dict(tournament=0),
    "the largest population": dict(population=4000, generations=1),
    "seconds with an exponent": dict(time_limit="1e3"),
    "target ub with a sign": dict(target="+ub"),
    "target lb": dict(target="lb"),
    "blanks around whole numbers": dict(generations=" 20 ", stagnation="\t5"),
}


KEYWORDS = (
    "population", "generations", "crossover", "mutation", "elite", "selection", "tournament", "seed", "target",
    "stagnation", "max_evaluations", "time_limit", "lower_bound", "upper_bound", "benchmark",
)  # fmt: skip


def python_message(message: str) -> str:
    """The batch's message with each option named as its keyword."""
    for keyword in KEYWORDS:
        message = message.replace("--" + keyword.replace("_", "-"), keyword)
    return message


@pytest.mark.parametrize("case", REFUSED)
def test_a_value_the_batch_refuses_is_refused_with_its_message(case: str) -> None:
    keywords = {"seed": 1} | REFUSED[case]
    expected = python_message(batch_message("--benchmark", "ft06", *options(keywords)))
    with pytest.raises(ValueError) as refused:
        corvane.run(corvane.benchmark("ft06"), **keywords)
    assert str(refused.value) == expected


@pytest.mark.parametrize("case", TAKEN)
def test_a_value_the_batch_takes_is_taken(case: str) -> None:
    keywords = {"seed": 1} | TAKEN[case]
    shown = batch("--benchmark", "ft06", *options(keywords)).stdout.splitlines()[-1]
    assert shown == f"Job完了時刻(適合度) = {corvane.run(corvane.benchmark('ft06'), **keywords).best}"


def test_bounds_are_refused_as_the_batch_refuses_them(problem_files: dict[str, pathlib.Path]) -> None:
    path = str(problem_files["standard"])
    for reading, keywords in (
        (("--instance", "la01"), dict(lower_bound=600)),
        (("--instance", path), dict(lower_bound=0)),
        (("--instance", path), dict(lower_bound=800, upper_bound=700)),
    ):
        expected = python_message(batch_message(*reading, *options(keywords), "--seed", "1"))
        with pytest.raises(ValueError) as refused:
            corvane.read_instance(reading[1], **keywords)
        assert str(refused.value) == expected
    for target, bound in (("ub", "upper"), ("lb", "lower")):
        with pytest.raises(ValueError, match=f"^target {target}: no {bound} bound is known for la02$"):
            corvane.run(corvane.read_instance(path), target=target)


def test_names_that_are_no_problem_are_refused_with_the_nearest() -> None:
    expected = python_message(batch_message("--benchmark", "ft11"))
    with pytest.raises(ValueError) as refused:
        corvane.benchmark("ft11")
    assert str(refused.value) == expected == "benchmark is ft06, ft10 or ft20, not 'ft11'; did you mean ft10?"
    with pytest.raises(
        ValueError, match=r"^no bundled instance named 'ta1'; did you mean ta01\? \(corvane.instance_names\(\)"
    ):
        corvane.instance("ta1")


def test_files_that_are_not_there(tmp_path: pathlib.Path) -> None:
    missing = tmp_path / "missing.txt"
    for read in (
        lambda: corvane.read_instance(missing),
        lambda: corvane.read_instance(f"{missing}#one"),
        lambda: corvane.read_instance("no-such-instance"),
        lambda: corvane.read_problem_file(missing),
        lambda: corvane.read_records(tmp_path / "no-records"),
    ):
        with pytest.raises(FileNotFoundError):
            read()
    with pytest.raises(IsADirectoryError):
        corvane.read_instance(tmp_path)


def test_a_file_that_is_no_problem_is_refused_with_the_readers_message(tmp_path: pathlib.Path) -> None:
    for name, text, option in (
        ("twice.txt", "2 2\n0 1 0 2\n1 1 0 1\n", "--instance"),
        ("short.txt", "2 2\n0 1 1 2\n", "--instance"),
        ("digits.dat", "[0,1234567890,1,2,]\n", "--file"),
        ("machine.dat", "[0,1,5,2,]\n[1,1,0,2,]\n", "--file"),
    ):
        path = tmp_path / name
        path.write_text(text)
        expected = batch_message(option, str(path), "--seed", "1").removeprefix(option + ": ")
        read = corvane.read_instance if option == "--instance" else corvane.read_problem_file
        with pytest.raises(ValueError) as refused:
            read(path)
        assert str(refused.value) == expected


def test_operations_are_checked_as_a_file_is() -> None:
    two = corvane.Instance([[(0, 3), (1, 2)], [(1, 4), (0, 1)]], name="two", upper_bound=7)
    assert (two.jobs, two.machines, two.upper_bound, two.operations.tolist()) == (
        2,
        2,
        7,
        [[[0, 3], [1, 2]], [[1, 4], [0, 1]]],
    )
    with pytest.raises(ValueError, match="job 1 visits machine 0 twice"):
        corvane.Instance([[(0, 3), (1, 2)], [(0, 4), (0, 1)]])
    with pytest.raises(ValueError, match="machine 2 of job 0 is not one of 0 ... 1"):
        corvane.Instance([[(2, 3), (1, 2)], [(1, 4), (0, 1)]])
    with pytest.raises(ValueError, match="jobs x machines x 2"):
        corvane.Instance([(0, 3), (1, 2)])
    with pytest.raises(TypeError):
        corvane.Instance([[(0, 3.5)]])


def test_what_is_not_a_value_is_a_type_error() -> None:
    ft06 = corvane.benchmark("ft06")
    for call in (
        lambda: corvane.run("ft06", seed=1),
        lambda: corvane.run(ft06, population=True),
        lambda: corvane.run(ft06, crossover=[0.5]),
        lambda: corvane.run(ft06, selection=1),
        lambda: corvane.run_many(ft06, [1], mutation_rate=0.1),
    ):
        with pytest.raises(TypeError):
            call()


def test_a_run_that_would_not_fit_is_refused_before_it_starts() -> None:
    script = textwrap.dedent(
        """
        import resource
        import corvane
        ta71 = corvane.instance("ta71")
        with open("/proc/self/status") as status:
            size = next(int(line.split()[1]) for line in status if line.startswith("VmSize:")) * 1024
        resource.setrlimit(resource.RLIMIT_AS, (size + 64 * 2**20, resource.RLIM_INFINITY))
        try:
            corvane.run(ta71, population=4000, seed=1)
        except MemoryError as refused:
            print(refused)
        """
    )
    shown = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=ENVIRONMENT)
    assert shown.returncode == 0, shown.stderr
    assert shown.stdout.startswith("ta71: population 4000 of 2000 genes needs ")
    assert "available; a smaller population fits: at most " in shown.stdout
