"""Runs in a Python process: on threads side by side with the results each
gives alone, ended by Ctrl-C, and without Qt until a chart is drawn."""

from __future__ import annotations

import concurrent.futures
import os
import pathlib
import signal
import subprocess
import sys
import textwrap
import threading

import corvane

# The processes import the package the tests import.
ENVIRONMENT = {**os.environ, "PYTHONPATH": os.path.dirname(os.path.dirname(corvane.__file__))}


def outcome(run: corvane.Run) -> tuple:
    return (
        run.seed,
        run.best,
        run.generation,
        run.stop_reason,
        run.trace.best.tobytes(),
        run.trace.average.tobytes(),
        run.schedule.start.tobytes(),
        run.chromosome.tobytes(),
    )


def test_runs_on_threads_give_the_runs_each_gives_alone() -> None:
    instances = [corvane.benchmark("ft10"), corvane.instance("la16"), corvane.instance("ta01")]
    jobs = [(instance, seed) for instance in instances for seed in range(5)]
    alone = [outcome(corvane.run(instance, seed=seed, generations=60, stagnation=30)) for instance, seed in jobs]
    with concurrent.futures.ThreadPoolExecutor(6) as pool:
        side_by_side = list(
            pool.map(lambda job: outcome(corvane.run(job[0], seed=job[1], generations=60, stagnation=30)), jobs)
        )
    assert side_by_side == alone
    many = corvane.run_many(corvane.instance("la16"), range(5), threads=3, generations=60, stagnation=30)
    assert [outcome(run) for run in many] == alone[5:10]


def test_a_run_lets_other_threads_run_python() -> None:
    count = [0]
    counted = {}

    def long_run() -> None:
        before = count[0]
        corvane.run(corvane.instance("ta21"), population=400, generations=60, seed=1)
        counted["during"] = count[0] - before

    worker = threading.Thread(target=long_run)
    worker.start()
    while worker.is_alive():
        count[0] += 1
    # Holding the GIL, the run would have let this thread count a few
    # times at most; without it, this thread counts all along.
    assert counted["during"] > 10000


def interrupted(script: str) -> subprocess.CompletedProcess:
    """The script run in a Python process, sent SIGINT once it prints
    "started" and a little after, as Ctrl-C sends it."""
    process = subprocess.Popen(
        [sys.executable, "-c", textwrap.dedent(script)],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
        env=ENVIRONMENT,
    )
    assert process.stdout.readline() == "started\n"
    threading.Event().wait(0.3)
    process.send_signal(signal.SIGINT)
    try:
        out, err = process.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        raise
    return subprocess.CompletedProcess(process.args, process.returncode, out, err)


def test_ctrl_c_ends_a_long_run_with_keyboard_interrupt() -> None:
    ended = interrupted(
        """
        import corvane
        instance = corvane.instance("ta51")
        print("started", flush=True)
        try:
            corvane.run(instance, population=2000, generations=1000000, seed=1)
        except KeyboardInterrupt:
            print("interrupted")
            raise
        """
    )
    assert ended.stdout == "interrupted\n"
    # An unhandled KeyboardInterrupt ends Python by SIGINT, as the signal would.
    assert ended.returncode == -signal.SIGINT and ended.stderr.rstrip().endswith("KeyboardInterrupt")


def test_ctrl_c_ends_every_run_of_run_many() -> None:
    ended = interrupted(
        """
        import corvane
        instance = corvane.instance("ta51")
        print("started", flush=True)
        corvane.run_many(instance, range(8), threads=2, population=2000, generations=1000000)
        """
    )
    # An unhandled KeyboardInterrupt ends Python by SIGINT, as the signal would.
    assert ended.returncode == -signal.SIGINT and ended.stderr.rstrip().endswith("KeyboardInterrupt")


def test_qt_is_loaded_only_to_draw(records: pathlib.Path, tmp_path: pathlib.Path) -> None:
    checked = subprocess.run(
        [
            sys.executable,
            "-c",
            textwrap.dedent(
                f"""
                def qt():
                    with open("/proc/self/maps") as maps:
                        return any("libQt" in line for line in maps)
                import corvane
                print(qt())
                ft10 = corvane.benchmark("ft10")
                run = corvane.run(ft10, seed=1)
                corvane.verify(ft10, run.schedule)
                corvane.read_records({str(records)!r})
                print(qt())
                corvane.gantt(ft10, run.schedule, {str(tmp_path / "ft10.svg")!r})
                print(qt())
                """
            ),
        ],
        capture_output=True,
        text=True,
        env=ENVIRONMENT,
        check=True,
    )
    assert checked.stdout.split() == ["False", "False", "True"]


def test_a_comma_locale_changes_nothing(records: pathlib.Path, tmp_path: pathlib.Path) -> None:
    made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", str(tmp_path / "de_DE.UTF-8")],
                          capture_output=True, text=True)  # fmt: skip
    assert made.returncode == 0, made.stderr
    script = textwrap.dedent(
        f"""
        import locale, pathlib
        locale.setlocale(locale.LC_ALL, "")
        print(locale.localeconv()["decimal_point"])
        import corvane
        la01 = corvane.instance("la01")
        run = corvane.run(la01, seed=3, crossover=0.65, mutation="0.05", time_limit="1.5", generations=50)
        print(run.best, run.generation, run.gap, run.trace.average.tobytes().hex(), run.log)
        try:
            corvane.run(la01, crossover="0,5")
        except ValueError as refused:
            print(refused)
        corvane.gantt(la01, run.schedule, "la01.svg", critical_path=True)
        print(pathlib.Path("la01.svg").read_text())
        print(corvane.read_records({str(records)!r}).to_csv())
        """
    )
    shown = {}
    for name in ("C.UTF-8", "de_DE.UTF-8"):
        (tmp_path / name).mkdir(exist_ok=True)
        environment = ENVIRONMENT | {"LOCPATH": str(tmp_path), "LC_ALL": name}
        done = subprocess.run([sys.executable, "-c", script], cwd=tmp_path / name, capture_output=True, text=True,
                              env=environment, check=True)  # fmt: skip
        shown[name] = done.stdout.split("\n", 1)
    assert [shown[name][0] for name in shown] == [".", ","]
    assert shown["de_DE.UTF-8"][1] == shown["C.UTF-8"][1]
