"""scripts/check-layers on small trees of its own: a table of two or three
libraries in a CMakeLists.txt and a few sources, one fault planted at a time."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

CMAKE = """\
function(vl_library name dir)
endfunction()
# base knows nothing of the others; mid builds on base; top on both; mid
# keeps detail.h to itself.
vl_library(vl_base libs/base)
vl_library(vl_mid src/mid DEPS vl_base nlohmann_json::nlohmann_json PRIVATE_HEADERS detail.h)
vl_library(vl_top src/top
           DEPS vl_mid vl_base)
vl_library(vl_top_inner src/top/inner DEPS vl_top)
add_executable(tool src/main.cpp)
target_link_libraries(tool PRIVATE vl_top)
"""

SOURCES = {
    "libs/base/base.h": "#pragma once\n#include <string>\n",
    "libs/base/base.cpp": '#include "base/base.h"\n',
    "src/mid/mid.h": '#pragma once\n#include "base/base.h"\n',
    "src/mid/detail.h": "#pragma once\n",
    "src/mid/mid.cpp": '#include "mid/mid.h"\n#include "mid.h"\n#include "mid/detail.h"\n',
    "src/top/top.h": "#pragma once\n",
    "src/top/top.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n  #  include "base/base.h"\n',
    "src/top/inner/inner.cpp": '#include "top/inner/inner.h"\n#include "top/top.h"\n',
    "src/top/inner/inner.h": "#pragma once\n",
    "src/main.cpp": '#include "top/top.h"\n',
}


class CheckLayers(unittest.TestCase):
    def run_on(self, changes=None, cmake=CMAKE):
        with tempfile.TemporaryDirectory() as root:
            files = dict(SOURCES, **(changes or {}))
            files["CMakeLists.txt"] = cmake
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
            return done.returncode, done.stderr.splitlines()

    def test_a_tree_within_its_layers_passes(self):
        status, errors = self.run_on()
        self.assertEqual(errors, [])
        self.assertEqual(status, 0)

    def test_refuses_each_include_against_the_table_naming_file_and_line(self):
        cases = [
            # upward, from a generic library into the program
            ({"libs/base/base.cpp": '#include "base/base.h"\n#include "mid/mid.h"\n'},
             'libs/base/base.cpp:2: #include "mid/mid.h" goes from vl_base to vl_mid, '
             "which vl_base does not depend on"),
            # upward between program libraries, the guard spelled loosely
            ({"src/mid/mid.cpp": '#include "mid/mid.h"\n\n# include "top/top.h"\n'},
             'src/mid/mid.cpp:3: #include "top/top.h" goes from vl_mid to vl_top, which vl_mid does not depend on'),
            # a sub-folder that is a library of its own is not its parent's
            ({"src/top/top.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n#include "top/inner/inner.h"\n'},
             'src/top/top.cpp:3: #include "top/inner/inner.h" goes from vl_top to vl_top_inner, '
             "which vl_top does not depend on"),
            # a relative path from beside the file reaches the same library
            ({"src/top/top.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n#include "inner/inner.h"\n'},
             'src/top/top.cpp:3: #include "inner/inner.h" goes from vl_top to vl_top_inner, '
             "which vl_top does not depend on"),
            # climbing out of the folder
            ({"src/mid/mid.cpp": '#include "mid/mid.h"\n#include "../top/top.h"\n'},
             'src/mid/mid.cpp:2: #include "../top/top.h" climbs out of its folder; '
             "name the header from its library's folder"),
            # a dependency of a dependency is not one of its own
            ({"src/top/inner/inner.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n'},
             'src/top/inner/inner.cpp:2: #include "mid/mid.h" goes from vl_top_inner to vl_mid, '
             "which vl_top_inner does not depend on"),
            # the executable sees only what it links
            ({"src/main.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n'},
             'src/main.cpp:2: #include "mid/mid.h" goes from tool to vl_mid, which tool does not depend on'),
            # a header a library keeps to itself
            ({"src/top/top.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n#include "mid/detail.h"\n'
                                 '#include "base/base.h"\n'},
             'src/top/top.cpp:3: #include "mid/detail.h" is a private header of vl_mid'),
            # ... which its public headers could not hand on
            ({"src/mid/mid.h": '#pragma once\n#include "base/base.h"\n#include "mid/detail.h"\n'},
             'src/mid/mid.h:3: #include "mid/detail.h" is a private header of vl_mid, '
             "included by one of its public headers"),
            # a library reached only through another's header must be listed too
            ({"src/top/extra.h": '#pragma once\n#include "base/base.h"\n',
              "src/top/inner/inner.cpp": '#include "top/inner/inner.h"\n#include "top/top.h"\n'
                                         '#include "top/extra.h"\n'},
             "src/top/inner/inner.cpp: reaches the headers of vl_base through those it includes, "
             "but vl_top_inner does not depend on vl_base"),
            ({"src/mid/mid.h": '#pragma once\n#include "base/base.h"\n#include "nowhere/x.h"\n'},
             'src/mid/mid.h:3: #include "nowhere/x.h" names no library of CMakeLists.txt'),
            ({"src/loose/loose.cpp": "int x;\n"},
             "src/loose/loose.cpp: belongs to no library or executable of CMakeLists.txt"),
        ]
        for changes, expected in cases:
            with self.subTest(expected=expected):
                status, errors = self.run_on(changes)
                self.assertEqual(status, 1)
                self.assertEqual(errors[:-1], [expected])
                self.assertEqual(errors[-1], "check-layers: 1 include(s) or dependencies against the layers")

    def test_refuses_a_dependency_no_file_uses(self):
        unused = CMAKE.replace("vl_library(vl_mid src/mid DEPS vl_base", "vl_library(vl_mid src/mid DEPS vl_base vl_x")
        unused = unused.replace("vl_library(vl_top_inner", "vl_library(vl_x libs/x)\nvl_library(vl_top_inner")
        status, errors = self.run_on(cmake=unused)
        self.assertEqual(status, 1)
        self.assertEqual(errors[0], "CMakeLists.txt:6: vl_mid depends on vl_x, but none of its files reaches a header of vl_x")

    def test_a_dependency_reached_through_a_header_is_used(self):
        # top lists base, which it reaches only through mid's header.
        status, errors = self.run_on({"src/top/top.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n'})
        self.assertEqual(errors, [])
        self.assertEqual(status, 0)

    def test_refuses_libraries_that_depend_on_each_other(self):
        circle = CMAKE.replace("vl_library(vl_base libs/base)", "vl_library(vl_base libs/base DEPS vl_top)")
        status, errors = self.run_on(cmake=circle)
        self.assertEqual(status, 1)
        self.assertIn("CMakeLists.txt: the libraries depend on each other in a circle: vl_base -> vl_top -> vl_mid -> vl_base",
                      errors)


if __name__ == "__main__":
    unittest.main()
