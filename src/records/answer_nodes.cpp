#include "records/answer_nodes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "records/answer_values.h"
#include "strictjson/shape.h"
#include "strictjson/text_reader.h"

namespace vl::records {

namespace {

using Json = nlohmann::json;
using strictjson::FieldSpec;
using strictjson::Kind;
using strictjson::Presence;
using strictjson::Shape;

std::string text_or(const Json& node, std::string_view pointer, std::string_view fallback) {
    return text_at(node, pointer).value_or(std::string(fallback));
}

// --- reading the text straight into records ---------------------------------

// An element of lc's list as it stands in the text, in both of its shapes.
// A member reads as absent when it is null, as the generic reading takes
// any member that is not of its kind; any other kind than the usual
// declines the whole answer.
struct IssueNode {
    OptText id;
    OptText identifier;
    OptText title;
    std::optional<std::int32_t> priority;
    OptText url;
    OptText description;
    OptText created_at;
    OptText updated_at;
    OptText due_date;
    OptText state_name;
    OptText state_type;
    OptText assignee_name;
    OptText team_key;
    // The keys of the record's own shape that lc may answer with instead.
    OptText own_state_name;
    OptText own_state_type;
    OptText own_assignee_name;
    OptText own_team_key;
    OptText own_created_at;
    OptText own_updated_at;
    OptText own_due_date;
};

template <auto Member>
constexpr FieldSpec member(std::string_view key) {
    return strictjson::member_field<Member>(key, Presence::Optional);
}

// A member holding an object whose members belong to the node itself.
template <class Node>
constexpr FieldSpec inner(std::string_view key, const Shape* shape) {
    return FieldSpec{key,
                     Kind::Record,
                     Presence::Optional,
                     true,
                     &strictjson::detail::whole,
                     shape,
                     &strictjson::detail::add_record<Node>};
}

// A GraphQL node read straight into its issue, the nested shape alone. A
// required text or the priority that is null declines the answer (the
// generic mapping makes "" and 0 of them), which Linear never answers.
constexpr FieldSpec kIssueStateFields[] = {member<&Issue::state_name>("name"),
                                           member<&Issue::state_type>("type")};
constexpr FieldSpec kIssueAssigneeFields[] = {member<&Issue::assignee_name>("name")};
constexpr FieldSpec kIssueTeamFields[] = {member<&Issue::team_key>("key")};
constexpr Shape kIssueState{"state", kIssueStateFields, nullptr, true};
constexpr Shape kIssueAssignee{"assignee", kIssueAssigneeFields, nullptr, true};
constexpr Shape kIssueTeam{"team", kIssueTeamFields, nullptr, true};
constexpr FieldSpec kGraphqlIssueFields[] = {
    member<&Issue::id>("id"),
    member<&Issue::identifier>("identifier"),
    member<&Issue::title>("title"),
    member<&Issue::priority>("priority"),
    member<&Issue::url>("url"),
    member<&Issue::description>("description"),
    member<&Issue::created_at>("createdAt"),
    member<&Issue::updated_at>("updatedAt"),
    member<&Issue::due_date>("dueDate"),
    inner<Issue>("state", &kIssueState),
    inner<Issue>("assignee", &kIssueAssignee),
    inner<Issue>("team", &kIssueTeam),
};
constexpr Shape kGraphqlIssueNode{"issue", kGraphqlIssueFields, nullptr, true};

constexpr FieldSpec kStateFields[] = {member<&IssueNode::state_name>("name"),
                                      member<&IssueNode::state_type>("type")};
constexpr FieldSpec kAssigneeFields[] = {member<&IssueNode::assignee_name>("name")};
constexpr FieldSpec kTeamFields[] = {member<&IssueNode::team_key>("key")};
constexpr Shape kState{"state", kStateFields, nullptr, true};
constexpr Shape kAssignee{"assignee", kAssigneeFields, nullptr, true};
constexpr Shape kTeam{"team", kTeamFields, nullptr, true};

constexpr FieldSpec kIssueNodeFields[] = {
    member<&IssueNode::id>("id"),
    member<&IssueNode::identifier>("identifier"),
    member<&IssueNode::title>("title"),
    member<&IssueNode::priority>("priority"),
    member<&IssueNode::url>("url"),
    member<&IssueNode::description>("description"),
    member<&IssueNode::created_at>("createdAt"),
    member<&IssueNode::updated_at>("updatedAt"),
    member<&IssueNode::due_date>("dueDate"),
    inner<IssueNode>("state", &kState),
    inner<IssueNode>("assignee", &kAssignee),
    inner<IssueNode>("team", &kTeam),
    member<&IssueNode::own_state_name>("state_name"),
    member<&IssueNode::own_state_type>("state_type"),
    member<&IssueNode::own_assignee_name>("assignee_name"),
    member<&IssueNode::own_team_key>("team_key"),
    member<&IssueNode::own_created_at>("created_at"),
    member<&IssueNode::own_updated_at>("updated_at"),
    member<&IssueNode::own_due_date>("due_date"),
};
constexpr Shape kLcIssueNode{"issue", kIssueNodeFields, nullptr, true};

// What issue_from_node makes of an element in the nested shape, where
// only a text is a text.
Issue nested_issue(IssueNode&& node) {
    return Issue{
        .id = std::move(node.id).value_or(""),
        .identifier = std::move(node.identifier).value_or(""),
        .title = std::move(node.title).value_or(""),
        .priority = node.priority.value_or(0),
        .url = std::move(node.url).value_or(""),
        .state_name = std::move(node.state_name),
        .state_type = std::move(node.state_type),
        .assignee_name = std::move(node.assignee_name),
        .team_key = std::move(node.team_key),
        .description = std::move(node.description),
        .created_at = std::move(node.created_at),
        .updated_at = std::move(node.updated_at),
        .due_date = std::move(node.due_date),
    };
}

// An element of lc's list: its strict reading in the record's own shape
// takes it whenever the required members are there (the node's reading has
// already held every member to the kinds that reading demands), else the
// nested shape, which never fills the id.
Issue lc_issue(IssueNode&& node) {
    if (node.id && node.identifier && node.title && node.priority && node.url) {
        return Issue{
            .id = std::move(*node.id),
            .identifier = std::move(*node.identifier),
            .title = std::move(*node.title),
            .priority = *node.priority,
            .url = std::move(*node.url),
            .state_name = std::move(node.own_state_name),
            .state_type = std::move(node.own_state_type),
            .assignee_name = std::move(node.own_assignee_name),
            .team_key = std::move(node.own_team_key),
            .description = std::move(node.description),
            .created_at = std::move(node.own_created_at),
            .updated_at = std::move(node.own_updated_at),
            .due_date = std::move(node.own_due_date),
        };
    }
    node.id.reset();
    return nested_issue(std::move(node));
}

// A list answer's nodes, with the members around them that decide whether
// the answer is the usual one.
template <class Node>
struct ListAnswer {
    std::optional<std::vector<std::string>> errors;
    std::vector<Node> nodes;
};

// A step on the way to the nodes: missing or null means no nodes.
template <class Node>
constexpr FieldSpec step(std::string_view key, const Shape* next) {
    return FieldSpec{key,
                     Kind::Record,
                     Presence::Optional,
                     true,
                     &strictjson::detail::whole,
                     next,
                     &strictjson::detail::add_record<ListAnswer<Node>>};
}

// The nodes themselves: missing or null means none too.
template <class Node>
constexpr FieldSpec nodes_at(std::string_view key, const Shape* node) {
    return FieldSpec{key,
                     Kind::RecordList,
                     Presence::Optional,
                     true,
                     &strictjson::detail::member_slot<&ListAnswer<Node>::nodes>,
                     node,
                     &strictjson::detail::add_element<Node>};
}

template <class Node>
std::optional<std::vector<Node>> nodes_of(const FieldSpec& root, std::string_view text) {
    ListAnswer<Node> answer;
    if (!strictjson::read_text(text, root, &answer, strictjson::Skipped::Parsed)) return std::nullopt;
    if (answer.errors && !answer.errors->empty()) return std::nullopt;
    return std::move(answer.nodes);
}

// lc's list as it is read: each element becomes its issue as soon as the
// next one starts or the list ends, so that a single node, several times
// the size of its issue, is held at a time.
struct LcIssues {
    std::vector<Issue> issues;
    IssueNode node;
    bool holding = false;

    void settle() {
        if (!holding) return;
        // A long list grows fourfold: its issues are moved over half as
        // often as doubling moves them, and fewer blocks are taken on the way.
        if (issues.size() == issues.capacity()) issues.reserve(std::max<std::size_t>(16, 4 * issues.size()));
        issues.push_back(lc_issue(std::move(node)));
        node = IssueNode{};
        holding = false;
    }
};

struct LcListAnswer {
    LcIssues nodes;
};

void* add_lc_issue(void* storage, std::string&&) {
    auto& list = *static_cast<LcIssues*>(storage);
    list.settle();
    list.holding = true;
    return &list.node;
}

// lc's nodes, bare or under `key`: missing or null means none.
constexpr FieldSpec lc_nodes_at(std::string_view key, Presence presence) {
    return FieldSpec{key,
                     Kind::RecordList,
                     presence,
                     true,
                     &strictjson::detail::member_slot<&LcListAnswer::nodes>,
                     &kLcIssueNode,
                     &add_lc_issue};
}

std::optional<std::vector<Issue>> lc_issues_of(const FieldSpec& root, std::string_view text) {
    LcListAnswer answer;
    if (!strictjson::read_text(text, root, &answer, strictjson::Skipped::Parsed)) return std::nullopt;
    answer.nodes.settle();
    return std::move(answer.nodes.issues);
}

}  // namespace

// --- generic nodes ----------------------------------------------------------

Issue issue_from_node_for(const Json& node, std::string_view asked) {
    return Issue{
        .id = text_or(node, "/id", asked),
        .identifier = text_or(node, "/identifier", asked),
        .title = text_or(node, "/title", ""),
        .priority = priority_of(value_at(node, "/priority")),
        .url = text_or(node, "/url", ""),
        .state_name = text_at(node, "/state/name"),
        .state_type = text_at(node, "/state/type"),
        .assignee_name = text_at(node, "/assignee/name"),
        .team_key = text_at(node, "/team/key"),
        .description = text_at(node, "/description"),
        .created_at = text_at(node, "/createdAt"),
        .updated_at = text_at(node, "/updatedAt"),
        .due_date = text_at(node, "/dueDate"),
    };
}

Issue issue_from_node(const Json& node) {
    return issue_from_node_for(node, "");
}

IssueDetail issue_detail_from_node(const Json& node, std::string_view asked) {
    Issue issue = issue_from_node_for(node, asked);
    return IssueDetail{
        .id = std::move(issue.id),
        .identifier = std::move(issue.identifier),
        .title = std::move(issue.title),
        .description = std::move(issue.description),
        .priority = issue.priority,
        .url = std::move(issue.url),
        .state_name = std::move(issue.state_name),
        .state_type = std::move(issue.state_type),
        .assignee_name = std::move(issue.assignee_name),
        .team_key = std::move(issue.team_key),
        .comments = {},
    };
}

Comment comment_from_node(const Json& node, std::string_view fallback_body) {
    return Comment{
        .id = text_or(node, "/id", ""),
        .body = text_or(node, "/body", fallback_body),
        .user_name = text_at(node, "/user/name"),
        .created_at = text_or(node, "/createdAt", ""),
    };
}

// --- list answers read from their text --------------------------------------

std::optional<std::vector<Issue>> read_issue_nodes_answer(std::string_view text, std::string_view pointer) {
    // Members by their plain names: an escaped step is not the usual.
    if (pointer.empty() || pointer.find('~') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> path;
    while (pointer.starts_with('/')) {
        pointer.remove_prefix(1);
        path.push_back(pointer.substr(0, pointer.find('/')));
        pointer.remove_prefix(path.back().size());
    }
    if (!pointer.empty()) return std::nullopt;
    // The shapes from the nodes outwards, each step holding the next one.
    std::vector<std::array<FieldSpec, 1>> steps(path.size());
    std::vector<Shape> shapes(path.size());
    for (std::size_t k = path.size(); k-- > 0;) {
        steps[k][0] = k + 1 == path.size() ? nodes_at<Issue>(path[k], &kGraphqlIssueNode)
                                           : step<Issue>(path[k], &shapes[k + 1]);
        shapes[k] = Shape{path[k], steps[k], nullptr, true};
    }
    // "data" must be there, though it may be null; "errors" may only be
    // empty.
    const std::array<FieldSpec, 2> top_fields{
        FieldSpec{"data", Kind::Record, Presence::Required, true, &strictjson::detail::whole, &shapes[0],
                  &strictjson::detail::add_record<ListAnswer<Issue>>},
        strictjson::member_field<&ListAnswer<Issue>::errors>("errors", Presence::Optional)};
    const Shape top{"answer", top_fields, nullptr, true};
    const FieldSpec root = strictjson::root_of<ListAnswer<Issue>>(&top);
    return nodes_of<Issue>(root, text);
}

std::optional<std::vector<Issue>> read_lc_issue_list(std::string_view text) {
    // A list, or an object that holds it under "nodes" (null there is none).
    static constexpr FieldSpec kList = lc_nodes_at("", Presence::Optional);
    static constexpr FieldSpec kWrapped[] = {lc_nodes_at("nodes", Presence::Required)};
    static constexpr Shape kWrapper{"list", kWrapped, nullptr, true};
    static const FieldSpec kWrapperRoot = strictjson::root_of<LcListAnswer>(&kWrapper);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    if (text[first] == '[') return lc_issues_of(kList, text);
    if (text[first] == '{') return lc_issues_of(kWrapperRoot, text);
    return std::nullopt;
}

}  // namespace vl::records
