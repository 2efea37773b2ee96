// Checks GraphQL requests against Linear's schema with node and the graphql
// package (tests/schema/validate.mjs): every query text must validate, and
// its variables object must coerce to the operation's variable definitions.
//
// To cover a group of operations, add tests/schema/<group>_schema_test.cpp:
// drive each operation through a ScriptedBackend
// (tests/backend/graphql/scripted_backend.h) with whatever answers it needs,
// then hand every recorded request over in one call, as node takes about a
// second to read the schema:
//
//     ScriptedBackend s;
//     s.http->answer_data(...);
//     (void)s.backend.list_labels({.team = "ENG"});
//     ...
//     EXPECT_TRUE(schema_accepts(s.http->requests()));
//
// Send each operation in every form its variables take (each optional
// filter entry, each comparator), so that a form the schema rejects shows.
// scripts/setup installs node and the package; without them the check fails
// and says so.
//
// Linear's schema is not in the repository. The file is the one the
// environment variable VL_LINEAR_SCHEMA names, else
// shared/linear-schema/schema.graphql in the nearest folder above the
// checkout that holds one (beside the checkout, or beside a folder of work
// trees). Each test runs on SchemaTest, which skips it, saying where it
// looked, when there is no such file, and fails it when VL_LINEAR_SCHEMA
// names no file: a run that sets it means the checks to be made.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/scripted_http_client.h"

namespace vl::testing {

class SchemaTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

// Success when the schema accepts every body ({"query", "variables"} JSON);
// otherwise the validator's report of each rejected body.
::testing::AssertionResult schema_accepts(const std::vector<std::string>& bodies);
::testing::AssertionResult schema_accepts(const std::vector<RecordedRequest>& requests);

}  // namespace vl::testing
