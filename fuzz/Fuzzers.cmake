# The fuzz targets and their sources; read by fuzz/ (libFuzzer builds) and tests/ (replays).
set(PATHWICK_FUZZERS rule_json patterns intake proc_records rewrite rule_check app_links)
set(PATHWICK_FUZZ_SOURCES_rule_json RuleJsonFuzzer.cpp)
set(PATHWICK_FUZZ_SOURCES_patterns PatternsFuzzer.cpp)
set(PATHWICK_FUZZ_SOURCES_intake IntakeFuzzer.cpp)
set(PATHWICK_FUZZ_SOURCES_proc_records ProcRecordsFuzzer.cpp)
set(PATHWICK_FUZZ_SOURCES_rewrite RewriteFuzzer.cpp)
set(PATHWICK_FUZZ_SOURCES_rule_check RuleCheckFuzzer.cpp)
set(PATHWICK_FUZZ_SOURCES_app_links AppLinksFuzzer.cpp)
