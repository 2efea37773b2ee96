// The typed command line: what the parser's result becomes once extracted.
//
// Each group's sub-command choice is a std::variant of one struct per
// sub-command, in the group's declaration order, so a variant's index is its
// position in the group's help. `Commands` holds the 20 top-level choices in
// the root's order; its index is the dispatcher's index. A struct's fields
// are named after the argument ids that fill them and come in declaration
// order. The sub-commands whose arguments a backend reads as they stand are
// the shared records of records/arguments.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/output_format.h"
#include "records/arguments.h"

namespace vl::cli {

using OptText = std::optional<std::string>;
using TextList = std::vector<std::string>;

// ---- issue ----------------------------------------------------------------

using IssueList = records::IssueListQuery;

// The ids to fetch, read as a list; empty when none is given.
struct IssueGet {
    TextList ids;
    // Defaulted equality lets a whole extracted command be compared member by member.
    bool operator==(const IssueGet&) const = default;
};

struct IssueCreate {
    // Plain std::string fields are required at parse time unless their descriptor has a default,
    // and extraction fails without them.
    std::string team;
    std::string title;
    OptText description;
    // Parsed in 0..255; nullopt when the option is not given.
    std::optional<std::uint8_t> priority;
    OptText assignee;
    OptText state;
    OptText labels;
    OptText project;
    OptText cycle;
    OptText due_date;
    OptText parent;
    OptText links;
    bool operator==(const IssueCreate&) const = default;
};

struct IssueUpdate {
    // The only plain-text field, so the only one extraction can report missing; an empty optional
    // below means that option was not given.
    std::string id;
    OptText title;
    OptText description;
    OptText state;
    OptText assignee;
    std::optional<std::uint8_t> priority;
    OptText labels;
    OptText add_labels;
    OptText remove_labels;
    OptText project;
    OptText cycle;
    OptText due_date;
    // Parsed as a 64-bit float; nullopt when absent.
    std::optional<double> estimate;
    OptText duplicate_of;
    OptText parent;
    OptText links;
    OptText delegate;
    // A list of every value given for this argument, empty when none is.
    TextList if_current;
    bool operator==(const IssueUpdate&) const = default;
};

struct IssueDelete {
    std::string id;
    // Flags are false unless given; both may be set at once, and the struct keeps them apart.
    bool archive = false;
    bool permanent = false;
    bool operator==(const IssueDelete&) const = default;
};

// No fields, so its command has no argument group and takes no arguments.
struct IssueBatch {
    bool operator==(const IssueBatch&) const = default;
};

struct IssueMine {
    // The initializer holds only until extraction, which overwrites it from the parse result and
    // reports the argument missing if the parser supplied no value.
    std::uint32_t limit = 50;
    bool operator==(const IssueMine&) const = default;
};

using IssueCommands =
    std::variant<IssueList, IssueGet, IssueCreate, IssueUpdate, IssueDelete, IssueBatch, IssueMine>;

// ---- comment --------------------------------------------------------------

struct CommentAdd {
    std::string issue;
    // The body may come as an option or as positional words; both are kept as given and neither
    // replaces the other.
    OptText body;
    TextList body_positional;
    bool operator==(const CommentAdd&) const = default;
};

struct CommentList {
    std::string issue;
    bool operator==(const CommentList&) const = default;
};

using CommentCommands = std::variant<CommentAdd, CommentList>;

// ---- project --------------------------------------------------------------

using ProjectList = records::ProjectListQuery;

struct ProjectGet {
    std::string id;
    bool operator==(const ProjectGet&) const = default;
};

using ProjectCreate = records::NewProject;

struct ProjectUpdate {
    std::string id;
    OptText name;
    OptText state;
    OptText description;
    bool operator==(const ProjectUpdate&) const = default;
};

using ProjectCommands = std::variant<ProjectList, ProjectGet, ProjectCreate, ProjectUpdate>;

// ---- team -----------------------------------------------------------------

using TeamList = records::TeamListQuery;

struct TeamGet {
    std::string id;
    bool operator==(const TeamGet&) const = default;
};

using TeamCommands = std::variant<TeamList, TeamGet>;

// ---- user -----------------------------------------------------------------

using UserList = records::UserListQuery;

struct UserGet {
    std::string id;
    bool operator==(const UserGet&) const = default;
};

using UserCommands = std::variant<UserList, UserGet>;

// ---- label ----------------------------------------------------------------

using LabelList = records::LabelListQuery;

using LabelCreate = records::NewLabel;

using LabelCommands = std::variant<LabelList, LabelCreate>;

// ---- cycle ----------------------------------------------------------------

struct CycleList {
    std::string team;
    // Like limit, this initializer is replaced by the parsed value; a std::string field with no
    // parsed value fails extraction.
    std::string type = "all";
    std::uint32_t limit = 50;
    bool operator==(const CycleList&) const = default;
};

using CycleCommands = std::variant<CycleList>;

// ---- document -------------------------------------------------------------

struct DocumentGet {
    std::string id;
    // False unless the flag is given.
    bool content = false;
    bool operator==(const DocumentGet&) const = default;
};

using DocumentList = records::DocumentListQuery;

using DocumentCommands = std::variant<DocumentGet, DocumentList>;

// ---- attachment -----------------------------------------------------------

using AttachmentAdd = records::NewAttachment;

struct AttachmentList {
    std::string issue;
    bool operator==(const AttachmentList&) const = default;
};

struct AttachmentDelete {
    std::string id;
    bool operator==(const AttachmentDelete&) const = default;
};

struct AttachmentUpload {
    // Both the issue and the file are plain text, so both must be present after parsing.
    std::string issue;
    std::string file;
    OptText title;
    OptText subtitle;
    OptText description;
    OptText icon_url;
    OptText metadata;
    // False unless the flag is given.
    bool open = false;
    bool operator==(const AttachmentUpload&) const = default;
};

using AttachmentCommands = std::variant<AttachmentAdd, AttachmentList, AttachmentDelete, AttachmentUpload>;

// ---- status ---------------------------------------------------------------

struct StatusGet {
    // Every field is optional, so the command parses with none of them given.
    OptText id;
    OptText name;
    OptText team;
    bool operator==(const StatusGet&) const = default;
};

using StatusList = records::StatusListQuery;

using StatusCommands = std::variant<StatusGet, StatusList>;

// ---- init and profile -----------------------------------------------------

struct Init {
    // Both fields are optional, so the command parses with neither given.
    OptText profile;
    OptText api_key;
    bool operator==(const Init&) const = default;
};

struct ProfileList {
    bool operator==(const ProfileList&) const = default;
};

struct ProfileDelete {
    // Required: a plain std::string with no default fails extraction.
    std::string name;
    bool operator==(const ProfileDelete&) const = default;
};

struct ProfileSetDefault {
    std::string name;
    bool operator==(const ProfileSetDefault&) const = default;
};

using ProfileCommands = std::variant<ProfileList, ProfileDelete, ProfileSetDefault>;

// ---- extensions -----------------------------------------------------------

struct DoctorRun {
    bool operator==(const DoctorRun&) const = default;
};

struct DoctorEval {
    bool operator==(const DoctorEval&) const = default;
};

using DoctorCommands = std::variant<DoctorRun, DoctorEval>;

struct ReplayRun {
    std::string id;
    bool operator==(const ReplayRun&) const = default;
};

using ReplayCommands = std::variant<ReplayRun>;

struct AliasList {
    bool operator==(const AliasList&) const = default;
};

struct AliasAdd {
    std::string alias;
    // Collected as a list, so the canonical form can span several words.
    TextList canonical;
    bool operator==(const AliasAdd&) const = default;
};

struct AliasRemove {
    std::string alias;
    bool operator==(const AliasRemove&) const = default;
};

using AliasCommands = std::variant<AliasList, AliasAdd, AliasRemove>;

// The shell a completion script is written for; chosen by a sub-command.
enum class Shell { Bash, Zsh, Fish };

struct ExplainCmd {
    // Every word given after the command word, kept as a list.
    TextList line;
    bool operator==(const ExplainCmd&) const = default;
};

using ExplainCommands = std::variant<ExplainCmd>;

struct ContextDump {
    // Required text; extraction fails if it is absent.
    std::string kind;
    bool operator==(const ContextDump&) const = default;
};

using ContextCommands = std::variant<ContextDump>;

struct LearnList {
    bool operator==(const LearnList&) const = default;
};

struct LearnCapture {
    bool operator==(const LearnCapture&) const = default;
};

struct LearnQuery {
    // Required text; extraction fails if it is absent.
    std::string pattern;
    bool operator==(const LearnQuery&) const = default;
};

using LearnCommands = std::variant<LearnList, LearnCapture, LearnQuery>;

// No fields; the alternative's index alone identifies the command.
struct Version {
    bool operator==(const Version&) const = default;
};

// ---- the whole command line -----------------------------------------------

// The 20 top-level commands; the index of each alternative is the command's
// position among the root's sub-commands (issue 0 ... version 19). The group
// alternatives hold their sub-command choice directly.
using Commands = std::variant<IssueCommands,       // 0 issue
                              CommentCommands,     // 1 comment
                              ProjectCommands,     // 2 project
                              TeamCommands,        // 3 team
                              UserCommands,        // 4 user
                              LabelCommands,       // 5 label
                              CycleCommands,       // 6 cycle
                              DocumentCommands,    // 7 document
                              AttachmentCommands,  // 8 attachment
                              StatusCommands,      // 9 status
                              Init,                // 10 init
                              ProfileCommands,     // 11 profile
                              DoctorCommands,      // 12 doctor
                              ReplayCommands,      // 13 replay
                              AliasCommands,       // 14 alias
                              Shell,               // 15 completions
                              ExplainCommands,     // 16 explain
                              ContextCommands,     // 17 context
                              LearnCommands,       // 18 learn
                              Version>;            // 19 version

// The extracted command line: the chosen command with its fields, plus the two global options.
struct Cli {
    // The top-level alternative at the root's sub-command position, holding its own sub-command
    // choice for groups.
    Commands command;
    // nullopt when --format was not given on the line.
    std::optional<OutputFormat> format;
    // The --profile or -P value, or nullopt when not given.
    OptText profile;
    bool operator==(const Cli&) const = default;
};

}  // namespace vl::cli
