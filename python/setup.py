"""Build step of the textfilecheck package.

The package holds its extension module, textfilecheck._native, which is
built here from the CMake project of this repository (tests off, Release,
TEXTFILECHECK_BUILD_PYTHON on, for the Python that runs this build) and
copied into the package together with the licence. The project is found, in this order:

1. the folder named by the environment variable TEXTFILECHECK_SOURCE_DIR;
2. the parent of the folder that holds this file, which is the
   repository's root when pip builds ./python in place, as it does for a
   local folder.

Everything else about the package is in pyproject.toml.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tempfile

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT_LINE = re.compile(r"project\(\s*textfilecheck\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)")


def is_cmake_project(folder):
    """The version of the textfilecheck CMake project in folder, or None."""
    try:
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            match = PROJECT_LINE.search(f.read())
    except OSError:
        return None
    return match.group(1) if match else None


def find_cmake_project():
    """The folder of the CMake project and its version; exits with a message
    that says what to do when there is none."""
    named = os.environ.get("TEXTFILECHECK_SOURCE_DIR")
    candidates = [named] if named else [os.path.dirname(HERE)]
    for folder in candidates:
        version = is_cmake_project(folder)
        if version:
            return os.path.abspath(folder), version
    where = f"TEXTFILECHECK_SOURCE_DIR={named}" if named else f"{os.path.dirname(HERE)} (the parent of {HERE})"
    sys.exit(
        f"textfilecheck: no textfilecheck CMake project in {where}. "
        "Build the package from the python/ folder of a checkout of the repository, "
        "or set TEXTFILECHECK_SOURCE_DIR to the repository's root."
    )


SOURCE_DIR, VERSION = find_cmake_project()


def run(command):
    print("textfilecheck:", " ".join(command), flush=True)
    try:
        subprocess.run(command, check=True)
    except FileNotFoundError:
        sys.exit(f"textfilecheck: {command[0]} not found; building the package needs CMake, a C++17 compiler, pybind11 and the headers of this Python")
    except subprocess.CalledProcessError as error:
        sys.exit(f"textfilecheck: {' '.join(command)} failed with status {error.returncode}")


class build_py_with_extension(build_py):
    """Copies the Python files as usual, then builds the extension module
    (the library's sources and the binding, target textfilecheck_python) in
    a temporary folder and puts it into the package beside them."""

    def run(self):
        super().run()
        package_dir = os.path.join(self.build_lib, "textfilecheck")
        for old in glob.glob(os.path.join(package_dir, "_native*.so")) + glob.glob(
            os.path.join(package_dir, "libtextfilecheck.so*")
        ):
            os.remove(old)
        with tempfile.TemporaryDirectory(prefix="textfilecheck-cmake-") as build:
            run(["cmake", "-S", SOURCE_DIR, "-B", build,
                 "-DTEXTFILECHECK_BUILD_TESTS=OFF", "-DCMAKE_BUILD_TYPE=Release",
                 "-DTEXTFILECHECK_BUILD_PYTHON=ON", # The Python that runs this build, not whatever python3
                 # comes first on PATH: the extension is built for it.
                 f"-DPython_EXECUTABLE={sys.executable}"])
            run(["cmake", "--build", build, "--target", "textfilecheck_python", "-j", str(os.cpu_count() or 1)])
            suffix = sysconfig.get_config_var("EXT_SUFFIX")
            built = os.path.join(build, "python", "extension", "_native" + suffix)
            if not os.path.isfile(built):
                sys.exit(f"textfilecheck: the build made no {built}")
            shutil.copyfile(built, os.path.join(package_dir, "_native" + suffix))
        shutil.copyfile(os.path.join(SOURCE_DIR, "LICENSE"), os.path.join(package_dir, "LICENSE"))


class BinaryDistribution(Distribution):
    """The package holds an extension module, so it is installed and tagged
    for this Python and platform (cp311-cp311-linux_x86_64, say), never as
    pure Python."""

    def has_ext_modules(self):
        return True


setup(
    version=VERSION,
    distclass=BinaryDistribution,
    cmdclass={"build_py": build_py_with_extension},
)
