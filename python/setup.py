"""Build step of the textfilecheck package.

The package holds the shared library, which is built here from the CMake
project of this repository (tests off, Release) and copied into the
package together with the licence. The project is found, in this order:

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
import tempfile

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

try:  # setuptools 70.1 and later carry bdist_wheel themselves
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:  # Debian 12: setuptools 66 with python3-wheel
    from wheel.bdist_wheel import bdist_wheel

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
        sys.exit(f"textfilecheck: {command[0]} not found; building the package needs CMake and a C++17 compiler")
    except subprocess.CalledProcessError as error:
        sys.exit(f"textfilecheck: {' '.join(command)} failed with status {error.returncode}")


class build_py_with_library(build_py):
    """Copies the Python files as usual, then builds the shared library in a
    temporary folder and puts it into the package beside them."""

    def run(self):
        super().run()
        package_dir = os.path.join(self.build_lib, "textfilecheck")
        for old in glob.glob(os.path.join(package_dir, "libtextfilecheck.so*")):
            os.remove(old)
        with tempfile.TemporaryDirectory(prefix="textfilecheck-cmake-") as build:
            run(["cmake", "-S", SOURCE_DIR, "-B", build,
                 "-DTEXTFILECHECK_BUILD_TESTS=OFF", "-DCMAKE_BUILD_TYPE=Release"])
            run(["cmake", "--build", build, "--target", "textfilecheck", "-j", str(os.cpu_count() or 1)])
            # The one real file; the .so and .so.MAJOR links beside it would
            # become two more copies in a wheel, which holds no links. It goes
            # in under its soname, the name a program linked with it asks for.
            built = [path for path in glob.glob(os.path.join(build, "src", "libtextfilecheck.so.*"))
                     if not os.path.islink(path)]
            if len(built) != 1:
                sys.exit(f"textfilecheck: expected one built libtextfilecheck.so.*, found {built}")
            soname = "libtextfilecheck.so." + VERSION.split(".")[0]
            shutil.copyfile(built[0], os.path.join(package_dir, soname))
        shutil.copyfile(os.path.join(SOURCE_DIR, "LICENSE"), os.path.join(package_dir, "LICENSE"))


class BinaryDistribution(Distribution):
    """The package holds a shared library, so it is installed and tagged as
    one for this platform, never as pure Python."""

    def has_ext_modules(self):
        return True


class bdist_wheel_for_platform(bdist_wheel):
    """Tags the wheel py3-none-<platform>: the library is loaded through
    ctypes, so any Python 3 of this platform can use it, whatever its ABI."""

    def finalize_options(self):
        super().finalize_options()
        self.root_is_pure = False

    def get_tag(self):
        _, _, platform_tag = super().get_tag()
        return "py3", "none", platform_tag


setup(
    version=VERSION,
    distclass=BinaryDistribution,
    cmdclass={"build_py": build_py_with_library, "bdist_wheel": bdist_wheel_for_platform},
)
