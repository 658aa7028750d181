// Test fixture: a fresh comm handle with an in-process link device on its
// read and write functions, closed again after the test.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "wire_device.h"
#include "zorlink32.h"

namespace wiretest {

class LinkDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        device.emplace(handle, /*binary=*/false);
    }
    void TearDown() override {
        device.reset();
        ZR_CloseHandle(handle);
    }
    int32_t handle = -1;
    std::optional<LinkDevice> device;
};

}  // namespace wiretest
