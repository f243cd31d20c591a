// SPDX-License-Identifier: MIT
// A program linked with libbesself (and with the platform's libm, as every
// C++ program is) binds jnf and ynf to libbesself's definitions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "besself.h"
#include "besself_mode.h"

float coexist_cxx(int n, float x);

namespace {

std::string object_of(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "<unknown>";
  return info.dli_fname;
}

TEST(Binding, JnfAndYnfComeFromLibbesself) {
  for (const char* name : {"jnf", "ynf", "besself_jnf", "besself_ynf"}) {
    void* global = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(global, nullptr) << name;
    EXPECT_NE(object_of(global).find("libbesself.so"), std::string::npos) << name << " from " << object_of(global);
  }
  float (*j)(int, float) = &jnf;
  EXPECT_NE(object_of(reinterpret_cast<void*>(j)).find("libbesself.so"), std::string::npos);
}

// The header's names are the exported jnf and ynf under a second symbol,
// one definition each.
TEST(Binding, PrefixedNamesAliasThePlainOnes) {
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "besself_jnf"), dlsym(RTLD_DEFAULT, "jnf"));
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "besself_ynf"), dlsym(RTLD_DEFAULT, "ynf"));
  EXPECT_EQ(reinterpret_cast<void*>(&jnf), reinterpret_cast<void*>(&besself_jnf));
}

// A behaviour only ours has: the SVID answer -HUGE for ynf at zero.
TEST(Binding, CallsReachOurErrorModes) {
  _mervo_version = MERVO_SVID;
  EXPECT_EQ(ynf(0, 0.0f), -FLT_MAX);
  _mervo_version = MERVO_POSIX;
  EXPECT_EQ(ynf(0, 0.0f), -HUGE_VALF);
  EXPECT_TRUE(std::isfinite(coexist_cxx(1, 1.0f)));
}

}  // namespace
