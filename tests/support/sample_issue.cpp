/*
 * Builds one sample issue record, and the GraphQL answer node made from that same record, so that
 * tests comparing the two read from a single source.
 */
#include "support/sample_issue.h"

namespace vl::support {

using nlohmann::json;

records::Issue sample_issue() {
    return {.id = "i1",
            .identifier = "ENG-1",
            .title = "Fix login",
            .priority = 2,
            .url = "https://linear.app/acme/issue/ENG-1",
            .state_name = "Todo",
            .state_type = "unstarted",
            .assignee_name = "Ann",
            .team_key = "ENG",
            .description = "Steps",
            .created_at = "2026-01-02T03:04:05.000Z",
            .updated_at = "2026-01-03T03:04:05.000Z",
            .due_date = std::nullopt};
}

json issue_node(const records::Issue& issue) {
    // An absent optional text becomes JSON null.
    const auto text = [](const records::OptText& value) { return value ? json(*value) : json(nullptr); };
    // Builds a one-key object such as {"name": ...}, or null when the value is absent, so a
    // missing assignee gives "assignee": null rather than an empty object.
    const auto object = [&](const char* key, const records::OptText& value) {
        return value ? json{{key, *value}} : json(nullptr);
    };
    json state = object("name", issue.state_name);
    // The state gets a "type" only when it has a name; without a name the state node is null and
    // any state_type is dropped.
    if (issue.state_name) state["type"] = text(issue.state_type);
    return {{"id", issue.id},
            {"identifier", issue.identifier},
            {"title", issue.title},
            {"priority", issue.priority},
            {"url", issue.url},
            {"description", text(issue.description)},
            {"createdAt", text(issue.created_at)},
            {"updatedAt", text(issue.updated_at)},
            {"dueDate", text(issue.due_date)},
            {"state", state},
            {"assignee", object("name", issue.assignee_name)},
            {"team", object("key", issue.team_key)}};
}

}  // namespace vl::support
