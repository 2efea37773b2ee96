// The doctor's viewer query.
#include <gtest/gtest.h>

#include "backend/graphql/scripted_backend.h"
#include "schema/schema_harness.h"

namespace vl::testing {
namespace {

using DoctorSchema = SchemaTest;

// Drives the doctor's checks through a scripted backend, then validates the request it sent.
TEST_F(DoctorSchema, TheViewerQuery) {
    ScriptedBackend s;
    // One scripted viewer answer is all the doctor's first check consumes here.
    s.http->answer_data({{"viewer", {{"id", "u1"}, {"name", "Ada"}}}});
    const auto checks = s.backend.doctor();
    ASSERT_TRUE(checks);
    // The first check must pass, so the request really ran against the answer.
    ASSERT_TRUE(checks->front().ok);
    EXPECT_TRUE(schema_accepts(s.http->requests()));
}

}  // namespace
}  // namespace vl::testing
