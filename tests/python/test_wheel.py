"""The package: a wheel built by the system's pip from a clone after the build and from the Linux
package's layout, installed into a fresh virtual environment, and used there as its users use it:
python -m quillomar on a file, and import quillomar."""
import os
import shutil
import subprocess
import sys

import pytest

from conftest import TYPICAL, named_file

COMMAND, TEXT, EXPECTED = TYPICAL


def project_file(name):
    folder = os.environ.get("QUILLOMAR_PYTHON_PROJECT", "")
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        raise pytest.UsageError("QUILLOMAR_PYTHON_PROJECT must name the folder of pyproject.toml "
                                "(the build sets it): %r" % folder)
    return path


def layout(top, kind):
    """A clone's files (python/, examples/, and build/ when built) or the Linux package's (one
    folder) under top; returns the folder of pyproject.toml."""
    project = top / "python" if kind.startswith("clone") else top
    project.mkdir(parents=True)
    for name in ("pyproject.toml", "setup.py"):
        shutil.copy2(project_file(name), project / name)
    (top / "examples").mkdir()
    shutil.copy2(named_file("QUILLOMAR_MODULE"), top / "examples" / "quillomar.py")
    if kind == "clone":
        (top / "build" / "api").mkdir(parents=True)
        shutil.copy2(named_file("QUILLOMAR_LIBRARY"), top / "build" / "api" / "libquillomar.so")
    elif kind == "package":
        shutil.copy2(named_file("QUILLOMAR_LIBRARY"), top / "libquillomar.so")
    return project


def call(*arguments, **options):
    done = subprocess.run([str(a) for a in arguments], capture_output=True, text=True,
                          timeout=300, **options)
    assert done.returncode == 0, "%s\n%s%s" % (arguments, done.stdout, done.stderr)
    return done


def environment(folder, system_packages):
    """A fresh virtual environment of the Python that runs the tests; its python."""
    call(sys.executable, "-m", "venv", *(["--system-site-packages"] if system_packages else []),
         folder)
    return folder / "bin" / "python"


PIP = ("-m", "pip", "--no-cache-dir", "--disable-pip-version-check")


@pytest.mark.parametrize("kind, build_dir, how", [
    # The wheel built by the system's pip, installed alone into an environment of its own.
    ("clone", None, "wheel"),
    # pip install DIR in an environment that sees the system's setuptools and wheel.
    ("clone-elsewhere", "named", "install"),
    ("package", None, "install"),
])
def test_the_package_installs_and_runs(tmp_path, kind, build_dir, how):
    project = layout(tmp_path / "source", kind)
    env = dict(os.environ)
    env.pop("QUILLOMAR_BUILD_DIR", None)
    if build_dir:
        # The build folder of this build, which holds api/libquillomar.so.
        env["QUILLOMAR_BUILD_DIR"] = os.path.dirname(os.path.dirname(
            os.path.abspath(named_file("QUILLOMAR_LIBRARY"))))
    python = environment(tmp_path / "venv", system_packages=how == "install")
    if how == "wheel":
        call(sys.executable, *PIP, "wheel", "--no-index", "--no-build-isolation", "-w",
             tmp_path / "wheels", project, env=env)
        wheels = os.listdir(tmp_path / "wheels")
        assert len(wheels) == 1 and wheels[0].endswith("-py3-none-linux_x86_64.whl") or \
            not sys.platform.startswith("linux"), wheels
        call(python, *PIP, "install", "--no-index", tmp_path / "wheels" / wheels[0])
    else:
        call(python, *PIP, "install", "--no-index", "--no-build-isolation", project, env=env)

    # Run where no quillomar.py lies: the installed package, with the library inside it.
    work = tmp_path / "work"
    work.mkdir()
    (work / "in.txt").write_bytes(TEXT)
    done = call(python, "-m", "quillomar", COMMAND, "in.txt", "out.txt", cwd=work)
    assert done.stderr.strip() == "SUCCESS"
    assert (work / "out.txt").read_bytes() == EXPECTED
    check = ("import os, quillomar\n"
             "status, output = quillomar.scrub(%r, %r)\n"
             "assert (status, output) == ('SUCCESS\\r\\n', %r), (status, output)\n"
             "folder = os.path.dirname(quillomar.__file__)\n"
             "assert quillomar._library._name == os.path.join(folder, 'libquillomar.so')\n"
             "print(quillomar.version())" % (COMMAND.encode(), TEXT, EXPECTED))
    done = call(python, "-c", check, cwd=work)
    assert done.stdout.strip() == os.environ.get("QUILLOMAR_VERSION", done.stdout.strip())


def test_a_clone_that_is_not_built_is_told_so(tmp_path):
    project = layout(tmp_path / "source", "clone-unbuilt")
    env = dict(os.environ)
    env.pop("QUILLOMAR_BUILD_DIR", None)
    done = subprocess.run([sys.executable, *PIP, "wheel", "--no-index", "--no-build-isolation",
                           "-w", str(tmp_path / "wheels"), str(project)],
                          capture_output=True, text=True, timeout=300, env=env)
    assert done.returncode != 0
    missing = os.path.join(str(tmp_path / "source"), "build", "api", "libquillomar.so")
    assert "The library is not built: %s does not exist" % missing in done.stdout + done.stderr
