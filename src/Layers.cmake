# The program's folders from the bottom up. Each may include its own headers and those of the
# folders named after it, all of them lower down; nothing points up. src/CMakeLists.txt links each
# folder's library against exactly these, and cmake/CheckLayers.cmake fails the build on an
# include outside them.
set(PATHWICK_LAYERS texts sender routing platform storage platform/linux intake detectors ui menubar settings app main)

# Texts without the toolkit (the language asked for, the pseudo-language, compiled
# translations), which the small link sender shares with the program.
set(PATHWICK_LAYER_USES_texts "")
# The small link sender of the desktop entry, a program of its own beside pathwick.
set(PATHWICK_LAYER_USES_sender texts)
set(PATHWICK_LAYER_USES_routing "")
set(PATHWICK_LAYER_USES_platform routing)
set(PATHWICK_LAYER_USES_storage routing platform)
set(PATHWICK_LAYER_USES_platform/linux routing platform)
set(PATHWICK_LAYER_USES_intake routing platform)
set(PATHWICK_LAYER_USES_detectors platform)
set(PATHWICK_LAYER_USES_ui routing)
set(PATHWICK_LAYER_USES_menubar routing platform storage detectors ui)
set(PATHWICK_LAYER_USES_settings routing platform storage detectors ui)
set(PATHWICK_LAYER_USES_app texts routing platform storage intake detectors ui menubar settings)
# src/main.cpp
set(PATHWICK_LAYER_USES_main app storage platform platform/linux)
