"""corvane.run gives the run corvane-batch makes from the same problem,
parameters and seed: best, generation, log, trace and schedule bit for bit
(its --json), and the stop reason and evaluations of its record."""

from __future__ import annotations

import json
import pathlib

import numpy as np
import pytest

import corvane
from conftest import batch, options

# Each case: its problem (what reads it, the name or the path's ending, and
# for a problem of one's own the bounds given), and the keywords of
# corvane.run.
CASES = {
    "ft06 optimum stop": (("benchmark", "ft06"), dict(seed=0)),
    "ft10 defaults": (("benchmark", "ft10"), dict(seed=1)),
    "ft20 tournament": (("benchmark", "ft20"), dict(seed=7, population=30, generations=80, selection="tournament", tournament=4)),
    "la01 random selection": (("instance", "la01"), dict(seed=3, selection="random")),
    "ta01 no elite": (("instance", "ta01"), dict(seed=11, population=20, generations=40, crossover=0.9, mutation=0.1, elite=0)),
    "la01 rates at their ends": (("instance", "la01"), dict(seed=12, crossover=1, mutation=0, elite=1.0, generations=30)),
    "tournament of the whole population": (("instance", "la01"), dict(seed=4, population=8, tournament=8, selection="tournament")),
    "texts as typed": (("instance", "la01"), dict(seed="  9", population=" 40", crossover="0.60", generations="+50")),
    "a float's shortest text": (("instance", "la01"), dict(seed=5, crossover=0.1 + 0.2, mutation=1 / 3)),
    "standard file, own bounds, target ub": (("standard", None, (600, 700)), dict(seed=5, population=25, generations=60, target="ub")),
    "Taillard file": (("taillard", None), dict(seed=5, population=25, generations=60)),
    "collection member, stagnation": (("collection", "#la03copy"), dict(seed=2, stagnation=10)),
    "problem data file, evaluations": (("dat", None), dict(seed=4, max_evaluations=1000)),
    "ft10 target": (("benchmark", "ft10"), dict(seed=9, target=1100)),
    "time limit not reached": (("instance", "la01"), dict(seed=6, time_limit=600, generations=50)),
    "every budget": (("benchmark", "ft10"), dict(seed=8, target=900, stagnation=40, max_evaluations=20000, time_limit=600.5)),
    "beyond 50 x 50": (("instance", "ta71"), dict(seed=1, population=20, generations=15)),
}


def problem_of(
    kind: str, value: str | None, files: dict[str, pathlib.Path], bounds: tuple[int, int] | None = None
) -> tuple[corvane.Instance, list[str]]:
    """The instance and corvane-batch's problem options."""
    if kind == "benchmark":
        return corvane.benchmark(value), ["--benchmark", value]
    if kind == "instance":
        return corvane.instance(value), ["--instance", value]
    path = str(files[kind]) + (value or "")
    given, args = {}, []
    if bounds:
        given = dict(lower_bound=bounds[0], upper_bound=bounds[1])
        args = ["--lower-bound", str(bounds[0]), "--upper-bound", str(bounds[1])]
    if kind == "dat":
        return corvane.read_problem_file(path, **given), ["--file", path, *args]
    return corvane.read_instance(path, **given), ["--instance", path, *args]


def compare_with_batch(result: corvane.Run, problem: list[str], args: list[str], out: pathlib.Path) -> None:
    shown = json.loads(batch(*problem, *args, "--json").stdout)["runs"][0]
    assert (result.best, result.generation, result.optimum_reached) == (
        shown["best"],
        shown["generation"],
        shown["optimum_reached"],
    )
    assert result.gap == shown.get("gap")
    assert result.log == shown["log"]
    trace = np.array(shown["trace"], dtype=np.float64).reshape(-1, 2)
    assert result.trace.best.tolist() == trace[:, 0].astype(int).tolist()
    assert np.array_equal(result.trace.average, trace[:, 1].astype(np.float32))
    assert result.schedule.to_pandas().to_dict("records") == shown["schedule"]

    batch(*problem, *args, "--runs", "1", "--record-trace", "--out", str(out))
    (record_file,) = out.glob("*/*/s*.json")
    record = json.loads(record_file.read_text())
    assert record["setup"] | {"name": None} == result.parameters | {"name": None}
    for key in ("best", "generation", "evaluations", "generations_run", "evaluations_run", "stop_reason", "gap"):
        assert getattr(result, key) == record[key], key
    assert np.array_equal(result.trace.average, np.array(record["trace"]["average"], dtype=np.float32))


@pytest.mark.parametrize("case", CASES)
def test_a_run_is_the_batch_run(case: str, problem_files: dict[str, pathlib.Path], tmp_path: pathlib.Path) -> None:
    problem_given, keywords = CASES[case]
    instance, problem = problem_of(*problem_given[:2], problem_files, *problem_given[2:])
    result = corvane.run(instance, **keywords)
    assert len(result.trace) == result.generations_run
    assert corvane.verify(instance, result.schedule) == result.schedule.makespan
    assert corvane.decode(instance, result.chromosome).makespan == result.best
    compare_with_batch(result, problem, options(keywords), tmp_path / "records")


def test_the_same_problem_in_every_form_gives_the_same_run(problem_files: dict[str, pathlib.Path]) -> None:
    forms = [
        corvane.instance("la02"),
        corvane.read_instance(problem_files["standard"]),
        corvane.read_instance(problem_files["taillard"]),
        corvane.read_problem_file(problem_files["dat"]),
    ]
    runs = [corvane.run(form, seed=21, generations=60) for form in forms]
    assert len({(r.best, r.generation, r.trace.best.tobytes(), r.schedule.start.tobytes()) for r in runs}) == 1
