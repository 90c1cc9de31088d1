"""Builds the wheel of the package quillomar from the one module source and the built library.

The package is put together at build time in build/package/quillomar/: __init__.py is the module
(examples/quillomar.py), __main__.py runs its filter, and the library lies beside them, where the
module looks for it first. Two layouts are served:
  a clone:            this file in python/, the module in ../examples/, the library in the build
                      folder that QUILLOMAR_BUILD_DIR names (a relative one is taken from the
                      clone's top folder), ../build by default, as api/libquillomar.so;
  the Linux package:  this file in the package's folder, the module in examples/, the library
                      beside this file.
The wheel's version is the library's own. It holds a library for one system, so it is tagged for
that system's platform, and for any Python 3 (the module calls the library through ctypes).
"""
import ctypes
import os
import shutil
import sys

from setuptools import Distribution, setup

try:
    from wheel.bdist_wheel import bdist_wheel
except ImportError:
    sys.exit("Building the wheel needs the package wheel (Debian: apt-get install python3-wheel); "
             "in a virtual environment made with --system-site-packages pip finds the system's")

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = "quillomar.dll" if os.name == "nt" else "libquillomar.so"
STAGING = os.path.join("build", "package", "quillomar")  # relative to HERE, as setuptools asks


def module_source():
    for path in (os.path.join(HERE, "examples", "quillomar.py"),
                 os.path.join(os.path.dirname(HERE), "examples", "quillomar.py")):
        if os.path.isfile(path):
            return path
    sys.exit("quillomar.py is neither in %s nor in %s: build the package from a clone's "
             "python/ folder or from the unpacked Linux package"
             % (os.path.join(HERE, "examples"), os.path.join(os.path.dirname(HERE), "examples")))


def library_source():
    build_dir = os.environ.get("QUILLOMAR_BUILD_DIR")
    if not build_dir and os.path.isfile(os.path.join(HERE, LIBRARY)):
        return os.path.join(HERE, LIBRARY)  # the Linux package
    top = os.path.dirname(HERE)
    build_dir = os.path.join(top, build_dir or "build")
    candidates = [os.path.join(build_dir, "api", LIBRARY), os.path.join(build_dir, LIBRARY)]
    for path in candidates:
        if os.path.isfile(path):
            return path
    sys.exit("The library is not built: %s does not exist. Build it first (bash scripts/build.sh, "
             "or cmake --build %s), or set QUILLOMAR_BUILD_DIR to the build folder that holds it"
             % (candidates[0], build_dir))


def library_version(path):
    library = ctypes.CDLL(path) if os.name != "nt" else ctypes.WinDLL(path)
    library.quillomar_version.restype = ctypes.c_char_p
    return library.quillomar_version().decode("ascii")


def staged():
    """Writes the package's files into STAGING; returns the library's version."""
    folder = os.path.join(HERE, STAGING)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copyfile(module_source(), os.path.join(folder, "__init__.py"))
    with open(os.path.join(folder, "__main__.py"), "w") as f:
        f.write('"""python -m quillomar COMMAND [INPUT [OUTPUT]]: the filter."""\n'
                "import sys\n\nfrom quillomar import main\n\nsys.exit(main())\n")
    library = library_source()
    shutil.copyfile(library, os.path.join(folder, LIBRARY))  # a link's target, as a file
    os.chmod(os.path.join(folder, LIBRARY), 0o755)
    return library_version(os.path.join(folder, LIBRARY))


class LibraryDistribution(Distribution):
    """A distribution that holds a library for one system: installed where binaries go."""

    def has_ext_modules(self):
        return True


class platform_wheel(bdist_wheel):
    """A wheel for this system's platform and any Python 3: it holds a library, no extension."""

    def get_tag(self):
        return ("py3", "none", super().get_tag()[2])


setup(
    version=staged(),
    packages=["quillomar"],
    package_dir={"quillomar": STAGING.replace(os.sep, "/")},
    package_data={"quillomar": [LIBRARY]},
    distclass=LibraryDistribution,
    cmdclass={"bdist_wheel": platform_wheel},
)
