// doctor run and doctor eval with the GraphQL backend, and where its key
// comes from: the configuration file, LINEAR_API_KEY, then `op` on a
// terminal only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/fake_linear_run.h"
#include "fakes/fake_op.h"

namespace vl::e2e {
namespace {

using ::testing::IsEmpty;

const Outcome kPass{"[PASS] graphql_auth: Linear GraphQL viewer query succeeded\n", "", 0};
const Outcome kAuthMissing{
    "",
    "error: auth missing or invalid (no `~/.linearctl/config.json`, no $LINEAR_API_KEY, no `op` fallback)\n",
    5};
constexpr std::string_view kConfig = ".linearctl/config.json";
const std::string kOpWords = "read op://Private/linear-api-key-all-teams/password stdin-eof\n";

class Doctor : public AgainstFakeLinear {
  protected:
    Doctor() { testing::install_fake_op(sandbox_.bin()); }

    // doctor run with LINEAR_API_KEY as given and the fake op's settings.
    Outcome doctor(std::optional<std::string> key, std::map<std::string, std::optional<std::string>> op = {},
                   Terminal terminal = Terminal::None) const {
        auto environment = env(std::move(key));
        environment.merge(op);
        environment["FAKE_OP_LOG"] = (sandbox_.home() / "op.log").string();
        return run(sandbox_, {.words = {"doctor", "run"}, .env = environment, .terminal = terminal});
    }
    // The key the server got with the one request sent since the last call.
    std::string sent_key() {
        const auto requests = server_.requests();
        EXPECT_EQ(requests.size(), seen_ + 1);
        if (requests.size() != seen_ + 1) return "<no request>";
        return requests[seen_++].header("Authorization");
    }
    std::string op_runs() const { return sandbox_.read("op.log").value_or(""); }

    void pass_once() { server_.script_data("Doctor", {{"viewer", {{"id", "u1"}, {"name", "Ada"}}}}); }

    std::size_t seen_ = 0;
};

TEST_F(Doctor, RunAndEvalPassWithAnAcceptedKey) {
    for (const char* word : {"run", "eval"}) {
        pass_once();
        EXPECT_EQ(run_words({"doctor", word}), kPass) << word;
        EXPECT_EQ(sent_key(), "lin_api_test");
    }
    // The forgiving words reach the same command.
    pass_once();
    EXPECT_EQ(run_words({"check", "health"}), kPass);
}

TEST_F(Doctor, ARejectedKeyIsAFailedCheckWithStatusOne) {
    for (const char* word : {"run", "eval"}) {
        server_.script("Doctor", {.status = 401, .reason = "Unauthorized", .body = R"({"errors":[]})"});
        EXPECT_EQ(
            run_words({"doctor", word}),
            (Outcome{
                "[FAIL] graphql_auth: Linear GraphQL viewer query failed: GraphQL HTTP error: HTTP status "
                "client error (401 Unauthorized) for url (" +
                    server_.url() + ")\n",
                "", 1}))
            << word;
    }
}

TEST_F(Doctor, NoKeyFromAnySourceIsAuthMissing) {
    // Without a terminal op is never asked, even when it would answer.
    EXPECT_EQ(doctor(std::nullopt, {{"FAKE_OP_OUT", "lin_api_op"}}), kAuthMissing);
    EXPECT_EQ(doctor(""), kAuthMissing);
    EXPECT_EQ(run(sandbox_, {.words = {"doctor", "eval"}, .env = {{"HOME", std::nullopt}}}), kAuthMissing);
    EXPECT_EQ(op_runs(), "");
    EXPECT_THAT(server_.requests(), IsEmpty());
}

TEST_F(Doctor, TheConfigurationFileComesFirst) {
    const struct {
        std::string config;
        std::optional<std::string> env_key;
        std::string sent;
    } table[] = {
        {R"({"currentKey":"lin_current","profiles":{"default":{"apiKey":"lin_profile"}}})", "lin_env",
         "lin_current"},
        // An empty currentKey is passed over for the default profile.
        {R"({"currentKey":"","profiles":{"default":{"apiKey":"lin_profile"}}})", "lin_env", "lin_profile"},
        {R"({"defaultProfile":"work","profiles":{"work":{"apiKey":"lin_work"},"default":{"apiKey":"x"}}})",
         std::nullopt, "lin_work"},
        // A default profile that is not there sends the search on, past "default".
        {R"({"defaultProfile":"gone","profiles":{"default":{"apiKey":"lin_profile"}}})", "lin_env",
         "lin_env"},
        {R"({"defaultProfile":"","profiles":{"":{"apiKey":"lin_unnamed"},"default":{"apiKey":"x"}}})",
         "lin_env", "lin_unnamed"},
        {R"({"profiles":{"default":{}}})", "lin_env", "lin_env"},
        {R"({"profiles":{"default":{"apiKey":null}}})", "lin_env", "lin_env"},
        {R"({})", "lin_env", "lin_env"},
    };
    for (const auto& row : table) {
        sandbox_.write(kConfig, row.config);
        pass_once();
        EXPECT_EQ(doctor(row.env_key), kPass) << row.config;
        EXPECT_EQ(sent_key(), row.sent) << row.config;
    }
}

TEST_F(Doctor, AConfigurationFileThatCannotBeReadEndsTheSearch) {
    for (const std::string& config : std::vector<std::string>{"{", R"({"currentKey":5})", "{} x", "\xff"}) {
        sandbox_.write(kConfig, config);
        EXPECT_EQ(doctor("lin_env", {{"FAKE_OP_OUT", "lin_op"}}, Terminal::Stdout), kAuthMissing)
            << ::testing::PrintToString(config);
    }
    std::filesystem::remove(sandbox_.home() / kConfig);
    std::filesystem::create_directories(sandbox_.home() / kConfig);
    EXPECT_EQ(doctor("lin_env"), kAuthMissing);
    EXPECT_EQ(op_runs(), "");
    EXPECT_THAT(server_.requests(), IsEmpty());
}

TEST_F(Doctor, OpIsAskedLastAndOnlyOnATerminal) {
    pass_once();
    EXPECT_EQ(doctor(std::nullopt, {{"FAKE_OP_OUT", " \tlin_api_op\n"}}, Terminal::Stdout), kPass);
    EXPECT_EQ(sent_key(), "lin_api_op");
    EXPECT_EQ(op_runs(), kOpWords);

    // The environment's key comes before op.
    pass_once();
    EXPECT_EQ(doctor("lin_env", {{"FAKE_OP_OUT", "lin_api_op"}}, Terminal::Stdout), kPass);
    EXPECT_EQ(sent_key(), "lin_env");
    EXPECT_EQ(op_runs(), kOpWords);

    // Failing, or printing nothing but white space, is no key; what op says
    // on standard error is never shown.
    EXPECT_EQ(
        doctor(std::nullopt, {{"FAKE_OP_OUT", "lin_api_op"}, {"FAKE_OP_STATUS", "1"}}, Terminal::Stdout),
        kAuthMissing);
    EXPECT_EQ(doctor(std::nullopt, {{"FAKE_OP_OUT", " \n\t"}}, Terminal::Stdout), kAuthMissing);
    EXPECT_EQ(op_runs(), kOpWords + kOpWords + kOpWords);
    std::filesystem::remove(sandbox_.bin() / "op");
    EXPECT_EQ(doctor(std::nullopt, {}, Terminal::Stdout), kAuthMissing);
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(Doctor, OnlyTheTwoBackendNamesAreKnown) {
    for (const char* name : {"GraphQL", "", "rest", " graphql"}) {
        EXPECT_EQ(
            run(sandbox_, {.words = {"doctor", "run"}, .env = {{"VORREL_LINEAR_BACKEND", name}}}),
            (Outcome{"", "error: backend unavailable: unknown backend: " + std::string(name) + "\n", 6}))
            << name;
    }
}

}  // namespace
}  // namespace vl::e2e
