// The command tree as data: one table per command that names it, says what
// it shows in help and lists its arguments together with the model field
// each one fills. The tree builder and the extraction both read these same
// tables, so an argument's id, form and field type are declared only once.
//
// Much of an argument follows from the type of the field it fills:
//   std::string                 one text value, required unless it has a default
//   OptText                     one text value, optional
//   TextList                    an option: repeatable, one value each time;
//                               a positional: one or more values
//   bool                        a flag
//   std::uint32_t               a number 0..=4294967295 (always defaulted)
//   std::optional<std::uint8_t> a number 0..=255
//   std::optional<double>       a 64-bit float
// The long form is the id with "-" for "_"; the value name is the id in
// upper case unless the row names another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/commands.h"

namespace vl::cli::table {

template <class S, class M>
struct Field {
    using Struct = S;
    using Member = M;

    std::string_view id;
    M S::*member;
    char short_name = '\0';
    bool positional = false;
    bool required_list = false;  // a list that needs at least one value
    bool trailing = false;       // takes every later word, hyphen words included
    std::string_view value_name{};
    std::string_view default_value{};
    std::string_view help{};

    constexpr Field named_value(std::string_view name) const {
        Field f = *this;
        f.value_name = name;
        return f;
    }
    constexpr Field defaulting_to(std::string_view value) const {
        Field f = *this;
        f.default_value = value;
        return f;
    }
    constexpr Field helped(std::string_view text) const {
        Field f = *this;
        f.help = text;
        return f;
    }
    constexpr Field at_least_one() const {
        Field f = *this;
        f.required_list = true;
        return f;
    }
    constexpr Field taking_the_rest() const {
        Field f = *this;
        f.trailing = true;
        return f;
    }
};

template <class S, class M>
constexpr Field<S, M> option(std::string_view id, M S::*member, char short_name = '\0') {
    return Field<S, M>{.id = id, .member = member, .short_name = short_name};
}

template <class S, class M>
constexpr Field<S, M> positional(std::string_view id, M S::*member) {
    return Field<S, M>{.id = id, .member = member, .positional = true};
}

// Every list option that takes a number here is a limit with the default 50.
template <class S>
constexpr Field<S, std::uint32_t> limit(std::uint32_t S::*member) {
    return option("limit", member).defaulting_to("50");
}

// A command that fills one struct: a leaf, or `init` and `version` at the top.
// `about` empty means the command has no about text.
template <class S>
struct Leaf;

// A group command: `Choice` is the variant of its sub-commands, in order.
// `arg_group` says whether the group declares its (empty) argument group.
template <class Choice>
struct Group;

// The shell is a plain enum in the model but a group of three sub-commands on
// the command line; these tags let the generic code treat it as any group.
struct ShellBash {};
struct ShellZsh {};
struct ShellFish {};
using ShellChoice = std::variant<ShellBash, ShellZsh, ShellFish>;

#define VL_LEAF(Type, word, about_text, ...)                         \
    template <>                                                      \
    struct Leaf<Type> {                                              \
        static constexpr std::string_view name = word;               \
        static constexpr std::string_view about = about_text;        \
        static constexpr auto fields = std::make_tuple(__VA_ARGS__); \
    }

#define VL_GROUP(Choice, word, about_text, has_group)         \
    template <>                                               \
    struct Group<Choice> {                                    \
        static constexpr std::string_view name = word;        \
        static constexpr std::string_view about = about_text; \
        static constexpr bool arg_group = has_group;          \
    }

// ---- issue ----------------------------------------------------------------

VL_GROUP(IssueCommands, "issue", "Manage Linear issues", true);

VL_LEAF(IssueList, "list", "List Linear issues",  //
        option("team", &IssueList::team, 't'), option("assignee", &IssueList::assignee, 'a'),
        option("state", &IssueList::state, 's'), option("exclude_state", &IssueList::exclude_state),
        option("label", &IssueList::label, 'l'), option("project", &IssueList::project, 'p'),
        option("cycle", &IssueList::cycle, 'c'), option("search", &IssueList::search),
        option("order_by", &IssueList::order_by), option("include_archived", &IssueList::include_archived),
        option("show_completed", &IssueList::show_completed),
        option("created_after", &IssueList::created_after),
        option("created_before", &IssueList::created_before),
        option("updated_after", &IssueList::updated_after),
        option("updated_before", &IssueList::updated_before),
        option("completed_after", &IssueList::completed_after),
        option("completed_before", &IssueList::completed_before), option("due_date", &IssueList::due_date),
        option("due_date_after", &IssueList::due_date_after),
        option("due_date_before", &IssueList::due_date_before), limit(&IssueList::limit));

VL_LEAF(IssueGet, "get", "Get one or more issues by ID",
        positional("ids", &IssueGet::ids)
            .at_least_one()
            .helped("One or more issue IDs (e.g. BRELTAN-737 or BRELTAN-737,BRELTAN-738)"));

VL_LEAF(IssueCreate, "create", "Create a new issue",  //
        option("team", &IssueCreate::team), option("title", &IssueCreate::title, 't'),
        option("description", &IssueCreate::description, 'd'),
        option("priority", &IssueCreate::priority, 'p'), option("assignee", &IssueCreate::assignee, 'a'),
        option("state", &IssueCreate::state, 's'), option("labels", &IssueCreate::labels, 'l'),
        option("project", &IssueCreate::project), option("cycle", &IssueCreate::cycle, 'c'),
        option("due_date", &IssueCreate::due_date), option("parent", &IssueCreate::parent),
        option("links", &IssueCreate::links));

VL_LEAF(IssueUpdate, "update", "Update an existing issue",  //
        positional("id", &IssueUpdate::id), option("title", &IssueUpdate::title, 't'),
        option("description", &IssueUpdate::description, 'd'), option("state", &IssueUpdate::state),
        option("assignee", &IssueUpdate::assignee, 'a'), option("priority", &IssueUpdate::priority, 'p'),
        option("labels", &IssueUpdate::labels, 'l'), option("add_labels", &IssueUpdate::add_labels),
        option("remove_labels", &IssueUpdate::remove_labels), option("project", &IssueUpdate::project),
        option("cycle", &IssueUpdate::cycle, 'c'), option("due_date", &IssueUpdate::due_date),
        option("estimate", &IssueUpdate::estimate, 'e'), option("duplicate_of", &IssueUpdate::duplicate_of),
        option("parent", &IssueUpdate::parent), option("links", &IssueUpdate::links),
        option("delegate", &IssueUpdate::delegate),
        option("if_current", &IssueUpdate::if_current)
            .named_value("STATE")
            .helped("Guard: only update if the issue's current state matches one of these. May be repeated "
                    "to accept any of several states. Exit 2 on mismatch"));

VL_LEAF(IssueDelete, "delete", "Delete or archive an issue",  //
        positional("id", &IssueDelete::id), option("archive", &IssueDelete::archive, 'a'),
        option("permanent", &IssueDelete::permanent));

VL_LEAF(IssueBatch, "batch", "Bulk-update multiple issues");

VL_LEAF(IssueMine, "mine", "List issues assigned to the current user", limit(&IssueMine::limit));

// ---- comment --------------------------------------------------------------

VL_GROUP(CommentCommands, "comment", "Manage comments on issues", true);

VL_LEAF(CommentAdd, "add", "Add a comment to an issue",  //
        positional("issue", &CommentAdd::issue), option("body", &CommentAdd::body, 'b'),
        positional("body_positional", &CommentAdd::body_positional)
            .taking_the_rest()
            .helped("Positional body (for compatibility with `lc comment add ISSUE BODY`)"));

VL_LEAF(CommentList, "list", "List comments on an issue", positional("issue", &CommentList::issue));

// ---- project --------------------------------------------------------------

VL_GROUP(ProjectCommands, "project", "Manage projects", true);

VL_LEAF(ProjectList, "list", "List projects",  //
        option("team", &ProjectList::team, 't'), option("state", &ProjectList::state, 's'),
        option("query", &ProjectList::query, 'q'), option("include_archived", &ProjectList::include_archived),
        limit(&ProjectList::limit));

VL_LEAF(ProjectGet, "get", "Get a project by ID or name", positional("id", &ProjectGet::id));

VL_LEAF(ProjectCreate, "create", "Create a project",  //
        option("name", &ProjectCreate::name, 'n'), option("team", &ProjectCreate::team, 't'),
        option("state", &ProjectCreate::state, 's'), option("description", &ProjectCreate::description, 'd'));

VL_LEAF(ProjectUpdate, "update", "Update a project",  //
        positional("id", &ProjectUpdate::id), option("name", &ProjectUpdate::name, 'n'),
        option("state", &ProjectUpdate::state, 's'), option("description", &ProjectUpdate::description, 'd'));

// ---- team -----------------------------------------------------------------

VL_GROUP(TeamCommands, "team", "View teams", true);

VL_LEAF(TeamList, "list", "List teams",  //
        option("query", &TeamList::query, 'q'), option("include_archived", &TeamList::include_archived),
        option("order_by", &TeamList::order_by), limit(&TeamList::limit));

VL_LEAF(TeamGet, "get", "Get a team by ID or key", positional("id", &TeamGet::id));

// ---- user -----------------------------------------------------------------

VL_GROUP(UserCommands, "user", "View users", true);

VL_LEAF(UserList, "list", "List users",  //
        option("query", &UserList::query, 'q'), option("active", &UserList::active),
        option("include_archived", &UserList::include_archived), limit(&UserList::limit));

VL_LEAF(UserGet, "get", "Get a user by ID or email", positional("id", &UserGet::id));

// ---- label ----------------------------------------------------------------

VL_GROUP(LabelCommands, "label", "Issue labels", true);

VL_LEAF(LabelList, "list", "List labels", option("team", &LabelList::team, 't'), limit(&LabelList::limit));

VL_LEAF(LabelCreate, "create", "Create a label",  //
        option("name", &LabelCreate::name, 'n'), option("color", &LabelCreate::color, 'c'),
        option("description", &LabelCreate::description, 'd'), option("team", &LabelCreate::team, 't'));

// ---- cycle ----------------------------------------------------------------

VL_GROUP(CycleCommands, "cycle", "List cycles for a team", true);

VL_LEAF(CycleList, "list", "List cycles for a team",  //
        option("team", &CycleList::team, 't'), option("type", &CycleList::type).defaulting_to("all"),
        limit(&CycleList::limit));

// ---- document -------------------------------------------------------------

VL_GROUP(DocumentCommands, "document", "Documents (Linear docs)", true);

VL_LEAF(DocumentGet, "get", "Get a document by ID or slug",  //
        positional("id", &DocumentGet::id), option("content", &DocumentGet::content, 'c'));

VL_LEAF(DocumentList, "list", "List documents",  //
        option("query", &DocumentList::query, 'q'), limit(&DocumentList::limit));

// ---- attachment -----------------------------------------------------------

VL_GROUP(AttachmentCommands, "attachment", "Attachments", true);

VL_LEAF(AttachmentAdd, "add", "Add a URL attachment to an issue",  //
        option("issue", &AttachmentAdd::issue, 'i'), option("url", &AttachmentAdd::url, 'u'),
        option("title", &AttachmentAdd::title, 't'), option("subtitle", &AttachmentAdd::subtitle, 's'),
        option("description", &AttachmentAdd::description, 'd'));

VL_LEAF(AttachmentList, "list", "List attachments for an issue", positional("issue", &AttachmentList::issue));

VL_LEAF(AttachmentDelete, "delete", "Delete an attachment", positional("id", &AttachmentDelete::id));

VL_LEAF(AttachmentUpload, "upload", "Upload a file as an attachment to an issue (delegates to `lc`)",  //
        option("issue", &AttachmentUpload::issue, 'i'), option("file", &AttachmentUpload::file, 'f'),
        option("title", &AttachmentUpload::title, 't'), option("subtitle", &AttachmentUpload::subtitle, 's'),
        option("description", &AttachmentUpload::description, 'd'),
        option("icon_url", &AttachmentUpload::icon_url), option("metadata", &AttachmentUpload::metadata),
        option("open", &AttachmentUpload::open));

// ---- status ---------------------------------------------------------------

VL_GROUP(StatusCommands, "status", "Workflow state details", true);

VL_LEAF(StatusGet, "get", "Get a workflow state by ID or name",  //
        positional("id", &StatusGet::id), option("name", &StatusGet::name, 'n'),
        option("team", &StatusGet::team, 't'));

VL_LEAF(StatusList, "list", "List workflow states for a team",  //
        option("team", &StatusList::team, 't'), limit(&StatusList::limit));

// ---- init and profile -----------------------------------------------------

VL_LEAF(Init, "init", "Initialize Linear CLI auth",  //
        option("profile", &Init::profile, 'p'), option("api_key", &Init::api_key, 'a'));

VL_GROUP(ProfileCommands, "profile", "Manage lc-compatible profiles", true);

VL_LEAF(ProfileList, "list", "List configured profiles");
VL_LEAF(ProfileDelete, "delete", "Delete a profile", positional("name", &ProfileDelete::name));
VL_LEAF(ProfileSetDefault, "set-default", "Set the default profile",
        positional("name", &ProfileSetDefault::name));

// ---- extensions -----------------------------------------------------------

inline constexpr std::string_view kExtensionsAbout = "`vorrel-linear` extensions";

VL_GROUP(DoctorCommands, "doctor", kExtensionsAbout, false);
VL_LEAF(DoctorRun, "run", "Run health checks");
VL_LEAF(DoctorEval, "eval", "Run health checks + emit evaluations report");

VL_GROUP(ReplayCommands, "replay", kExtensionsAbout, false);
VL_LEAF(ReplayRun, "run", "", positional("id", &ReplayRun::id));

VL_GROUP(AliasCommands, "alias", kExtensionsAbout, false);
VL_LEAF(AliasList, "list", "List all aliases");
VL_LEAF(AliasAdd, "add",
        "Add an alias. Usage: `alias add <name> <canonical...>` where <canonical...> is the "
        "whitespace-separated command path (e.g., `alias add g \"issue get\"`)",
        positional("alias", &AliasAdd::alias),
        positional("canonical", &AliasAdd::canonical)
            .at_least_one()
            .helped("One or more canonical-path tokens (joined with spaces inside the handler to form the "
                    "command path)"));
VL_LEAF(AliasRemove, "remove", "Remove an alias", positional("alias", &AliasRemove::alias));

VL_GROUP(ShellChoice, "completions", kExtensionsAbout, false);
VL_LEAF(ShellBash, "bash", "");
VL_LEAF(ShellZsh, "zsh", "");
VL_LEAF(ShellFish, "fish", "");

VL_GROUP(ExplainCommands, "explain", kExtensionsAbout, false);
VL_LEAF(ExplainCmd, "cmd", "", positional("line", &ExplainCmd::line));

VL_GROUP(ContextCommands, "context", kExtensionsAbout, false);
VL_LEAF(ContextDump, "dump", "Dump the JSON-LD @context for a resource type",
        positional("kind", &ContextDump::kind));

VL_GROUP(LearnCommands, "learn", kExtensionsAbout, false);
VL_LEAF(LearnList, "list", "List recent learnings");
VL_LEAF(LearnCapture, "capture", "Capture a failed command");
VL_LEAF(LearnQuery, "query", "Query learnings", positional("pattern", &LearnQuery::pattern));

VL_LEAF(Version, "version", "Show version information");

#undef VL_LEAF
#undef VL_GROUP

// The top level in the root's order is `Commands` itself, but with the shell
// in its command-line shape; the extraction turns it back into the enum.
template <class Model>
struct OnCommandLine {
    using type = Model;
};
template <>
struct OnCommandLine<Shell> {
    using type = ShellChoice;
};

template <class Model>
struct TopLevelOf;
template <class... Model>
struct TopLevelOf<std::variant<Model...>> {
    using type = std::variant<typename OnCommandLine<Model>::type...>;
};

using TopLevel = TopLevelOf<Commands>::type;

template <class T>
concept IsGroup = requires {
    Group<T>::name;
};

// The word that selects a command on the command line.
template <class T>
constexpr std::string_view command_name() {
    if constexpr (IsGroup<T>) {
        return Group<T>::name;
    } else {
        return Leaf<T>::name;
    }
}

// Calls `visit(group, name)` for every leaf command in the tree's order: the
// group word and the leaf's own word, or an empty group for a leaf at the top.
template <class Visit>
constexpr void for_each_leaf(Visit&& visit) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&]<class T>(std::type_identity<T>) {
                if constexpr (IsGroup<T>) {
                    [&]<std::size_t... J>(std::index_sequence<J...>) {
                        (visit(Group<T>::name, Leaf<std::variant_alternative_t<J, T>>::name), ...);
                    }
                    (std::make_index_sequence<std::variant_size_v<T>>{});
                } else {
                    visit(std::string_view{}, Leaf<T>::name);
                }
            }(std::type_identity<std::variant_alternative_t<I, TopLevel>>{}),
            ...);
    }
    (std::make_index_sequence<std::variant_size_v<TopLevel>>{});
}

// Whether `path` ("group name", or "name" alone for a leaf at the top) is the
// command path of that leaf.
constexpr bool is_leaf_path(std::string_view path, std::string_view group, std::string_view name) {
    if (group.empty()) return path == name;
    return path.size() == group.size() + 1 + name.size() && path.starts_with(group) &&
           path[group.size()] == ' ' && path.ends_with(name);
}

// Whether `paths`, in whatever order, are the command paths of exactly the
// leaves of the tree, each one once.
template <std::size_t N>
constexpr bool names_every_leaf_once(const std::array<std::string_view, N>& paths) {
    std::array<std::size_t, N> uses{};
    std::size_t leaves = 0;
    bool each_once = true;
    for_each_leaf([&](std::string_view group, std::string_view name) {
        ++leaves;
        std::size_t found = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (is_leaf_path(paths[i], group, name)) {
                ++found;
                ++uses[i];
            }
        }
        each_once = each_once && found == 1;
    });
    for (std::size_t used : uses) each_once = each_once && used == 1;
    return each_once && leaves == N;
}

}  // namespace vl::cli::table
