# Unity build: each target compiles its sources in batches, one compiler run per batch, which
# includes the batch's .cpp files one after the other. Most of the cost of a small file is parsing
# the headers it shares with its neighbours (the standard library, Qt, GoogleTest) and generating
# the inline functions and templates they instantiate alike; a batch does that once.
#
# It is on in every build, so that a collision shows where it is made: the files of one target
# share a translation unit, so a name in an anonymous namespace (or a static function, or a macro
# left defined) must be unique within its target. A file that cannot follow this opts out:
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#
#   ZENTRIX_UNITY_BUILD=OFF     one compiler run per file, as before (checks that each file
#                               includes what it uses, which a batch can hide)
#   ZENTRIX_UNITY_BATCH_SIZE=0  each target in a single batch: shows every collision a target
#                               holds, whatever the batching
option(ZENTRIX_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(ZENTRIX_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity batch (0: the whole target)")

set(CMAKE_UNITY_BUILD ${ZENTRIX_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZENTRIX_UNITY_BATCH_SIZE})
