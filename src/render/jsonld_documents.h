// JSON-LD documents of record lists: the Linear context under "@context" and
// one node per record under "@graph".
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "jsonld/compactor.h"
#include "records/records.h"

namespace vl::render {

// The prefix that starts every node identifier the program writes.
inline constexpr std::string_view kNodePrefix = "linear";

// The compactor of every document: `linear_context` and "linear".
jsonld::JsonLdCompactor linear_compactor();

nlohmann::json issues_jsonld(std::span<const records::Issue> issues,
                             const jsonld::JsonLdCompactor& compactor);
// The same document as pretty JSON, written straight from the records.
std::string issues_jsonld_text(std::span<const records::Issue> issues,
                               const jsonld::JsonLdCompactor& compactor);
nlohmann::json teams_jsonld(std::span<const records::Team> teams);
nlohmann::json users_jsonld(std::span<const records::User> users);
nlohmann::json cycles_jsonld(std::span<const records::Cycle> cycles);
nlohmann::json labels_jsonld(std::span<const records::Label> labels);
nlohmann::json documents_jsonld(std::span<const records::Document> documents);
nlohmann::json statuses_jsonld(std::span<const records::WorkflowState> states);
nlohmann::json projects_jsonld(std::span<const records::Project> projects);
nlohmann::json attachments_jsonld(std::span<const records::Attachment> attachments);

// The same documents as pretty JSON, written straight from the records: a
// list as long as memory allows is never held as a generic value as well.
std::string teams_jsonld_text(std::span<const records::Team> teams);
std::string users_jsonld_text(std::span<const records::User> users);
std::string cycles_jsonld_text(std::span<const records::Cycle> cycles);
std::string labels_jsonld_text(std::span<const records::Label> labels);
std::string documents_jsonld_text(std::span<const records::Document> documents);
std::string statuses_jsonld_text(std::span<const records::WorkflowState> statuses);
std::string projects_jsonld_text(std::span<const records::Project> projects);
std::string attachments_jsonld_text(std::span<const records::Attachment> attachments);

// The node of one comment, as it appears in the graph of an issue detail.
nlohmann::json comment_node(const records::Comment& comment, const jsonld::JsonLdCompactor& compactor);

}  // namespace vl::render
