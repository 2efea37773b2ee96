// Teams, users, labels, cycles and documents through lc.
#include "backend/lc/lc_backend.h"
#include "records/forgiving_builders.h"
#include "records/strict_reader.h"

namespace vl::backend::lc {

// Flags follow in this order, "--include-archived" appears only when on, and the limit is always
// present.
Result<std::vector<records::Team>> LcBackend::list_teams(const TeamListQuery& query) const {
    std::vector<std::string> words{"team", "list"};
    add_flag(words, "--query", query.query);
    add_switch(words, "--include-archived", query.include_archived);
    add_flag(words, "--order-by", query.order_by);
    add_limit(words, query.limit);
    return run_lc_records(*this, std::move(words), records::decode_team, records::forgiving_team);
}

Result<records::Team> LcBackend::get_team(const std::string& id_or_key) const {
    // The ID or key is passed as a bare word and the answer is read as one team.
    return run_lc_record(*this, {"team", "get", id_or_key}, records::decode_team, records::forgiving_team);
}

Result<std::vector<records::User>> LcBackend::list_users(const UserListQuery& query) const {
    std::vector<std::string> words{"user", "list"};
    add_flag(words, "--query", query.query);
    // The two switches are independent, so both can be passed in the same run.
    add_switch(words, "--active", query.active);
    add_switch(words, "--include-archived", query.include_archived);
    add_limit(words, query.limit);
    return run_lc_records(*this, std::move(words), records::decode_user, records::forgiving_user);
}

Result<records::User> LcBackend::get_user(const std::string& user) const {
    return run_lc_record(*this, {"user", "get", user}, records::decode_user, records::forgiving_user);
}

Result<std::vector<records::Label>> LcBackend::list_labels(const LabelListQuery& query) const {
    // A label list can be narrowed only by team; there is no query text.
    std::vector<std::string> words{"label", "list"};
    add_flag(words, "--team", query.team);
    add_limit(words, query.limit);
    return run_lc_records(*this, std::move(words), records::decode_label, records::forgiving_label);
}

Result<records::Label> LcBackend::create_label(const NewLabel& label) const {
    // The name and color are always passed, even when empty.
    std::vector<std::string> words{"label", "create", "--name", label.name, "--color", label.color};
    add_flag(words, "--description", label.description);
    add_flag(words, "--team", label.team);
    return run_lc_record(*this, std::move(words), records::decode_label, records::forgiving_label);
}

Result<std::vector<records::Cycle>> LcBackend::list_cycles(const CycleListQuery& query) const {
    // The team is a plain string, so "--team" is always passed, even with an empty value.
    std::vector<std::string> words{"cycle", "list", "--team", query.team};
    add_flag(words, "--type", query.type);
    add_limit(words, query.limit);
    return run_lc_records(*this, std::move(words), records::decode_cycle, records::forgiving_cycle);
}

Result<std::vector<records::Document>> LcBackend::list_documents(const DocumentListQuery& query) const {
    std::vector<std::string> words{"document", "list"};
    add_flag(words, "--query", query.query);
    add_limit(words, query.limit);
    return run_lc_records(*this, std::move(words), records::decode_document, records::forgiving_document);
}

Result<records::Document> LcBackend::get_document(const std::string& id, bool content) const {
    std::vector<std::string> words{"document", "get", id};
    // Without the switch, "--content" is left out and lc's own default applies.
    add_switch(words, "--content", content);
    return run_lc_record(*this, std::move(words), records::decode_document, records::forgiving_document);
}

}  // namespace vl::backend::lc
