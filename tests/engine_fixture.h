// engine_fixture.h -- the engine over the headless driver, reset between tests.
#pragma once

#include <gtest/gtest.h>

#include "testing/bmp_builder.h"
#include "testing/engine_run.h"
#include "testing/scenario_builder.h"

// Each test starts on a reset engine and leaves no engine state and no
// folder behind it.
class EngineTest : public testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override {
        resetEngine();
        removeMadeDirectories();
    }
};
