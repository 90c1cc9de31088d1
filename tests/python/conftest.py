"""The module as a user sets it up: libquillomar.so and quillomar.py copied into one folder and
the module imported from there. The build names both (QUILLOMAR_LIBRARY, QUILLOMAR_MODULE)."""
import importlib
import os
import shutil
import sys

import pytest

# The example the README runs: the program's bytes for it.
TYPICAL = ("::LF=::SP|::CR=::SP|World=Earth", b"Hello\r\nWorld (of text)\r\n",
           b"Hello  Earth (of text)  \r\n")
ZEBRA_STATUS = "ERROR\r\nThe search string zebra could not be found\r\n"


def named_file(variable):
    path = os.environ.get(variable)
    if not path or not os.path.isfile(path):
        raise pytest.UsageError("%s must name the built file (the build sets it): %r"
                                % (variable, path))
    return path


@pytest.fixture(scope="session")
def callers(tmp_path_factory):
    """The folder that holds the library and the module, as in a user's folder."""
    folder = tmp_path_factory.mktemp("callers")
    shutil.copy2(named_file("QUILLOMAR_LIBRARY"), folder / "libquillomar.so")
    shutil.copy2(named_file("QUILLOMAR_MODULE"), folder / "quillomar.py")
    return folder


@pytest.fixture(scope="session")
def quillomar(callers):
    sys.path.insert(0, str(callers))
    module = importlib.import_module("quillomar")
    assert module.__file__ == str(callers / "quillomar.py"), module.__file__
    module.load(str(callers))
    return module
