#pragma once

#include "support/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

// Runs the parametrised suite `suite` (its parameter a LinkCommand) once with each program that
// takes links on the command line, each run named after its program.
#define PATHWICK_WITH_EACH_LINK_COMMAND(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(EachCommand, suite, ::testing::Values(LinkCommand::pathwick, LinkCommand::sender), \
                             [](const ::testing::TestParamInfo<LinkCommand> &info) {                           \
                                 return std::string(info.param == LinkCommand::pathwick ? "pathwick" : "sender"); \
                             })
