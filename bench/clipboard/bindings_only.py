#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two executables that tell what a program's own symbol bindings cost
before main(): both need the program's libraries in its order, and one of
them also binds, at load, every symbol that the program binds at load (its
R_X86_64_64 and GLOB_DAT relocations: the virtual functions of its toolkit
subclasses, their type information, the addresses it takes), and nothing
else. Their main() returns at once.

    bindings_only.py BIN OUTDIR

writes OUTDIR/bindings_only and OUTDIR/no_bindings, to be timed with
`window_bench.py main --also bindings=OUTDIR/bindings_only --also
none=OUTDIR/no_bindings`."""
import os
import subprocess
import sys

# Bound by the C runtime's own start files.
RUNTIME_SYMBOLS = {"__gmon_start__", "_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable"}


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], capture_output=True, text=True, check=True).stdout


def bound_at_load(binary):
    symbols = set()
    for fields in (line.split() for line in readelf("-r", binary).splitlines()):
        if len(fields) >= 5 and fields[2] in ("R_X86_64_64", "R_X86_64_GLOB_DAT"):
            symbols.add(fields[4].split("@")[0])
    return sorted(symbols - RUNTIME_SYMBOLS)


def needed(binary):
    return [line.split("[")[1].rstrip("]") for line in readelf("-d", binary).splitlines() if "(NEEDED)" in line]


def build(source, output, libraries):
    subprocess.run(["cc", "-O2", "-fPIE", "-pie", "-x", "c", "-", "-o", output,
                    "-Wl,--no-as-needed", *[f"-l:{name}" for name in libraries]],
                   input=source, text=True, check=True)


def main():
    binary, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    symbols = bound_at_load(binary)
    libraries = needed(binary)
    table = "".join(f"extern char {name}[];\n" for name in symbols)
    table += "void* volatile bound[] = {\n" + "".join(f"    (void*){name},\n" for name in symbols) + "};\n"
    build(table + "int main(void) { return 0; }\n", os.path.join(folder, "bindings_only"), libraries)
    build("int main(void) { return 0; }\n", os.path.join(folder, "no_bindings"), libraries)
    print(f"{len(symbols)} symbols bound at load, {len(libraries)} libraries: {os.path.abspath(folder)}")


if __name__ == "__main__":
    main()
