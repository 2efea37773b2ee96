// The comment, label, cycle and document commands.
#include <string>

#include "app/backend_call.h"
#include "unitext/join.h"

namespace vl::app {

namespace {

using backend::Backend;

// --body wins, even when empty; else the body words joined by one space.
std::string comment_body(const cli::CommentAdd& command) {
    // A given --body, even an empty one, is returned as is and the words are ignored.
    if (command.body) return *command.body;
    return unitext::join(command.body_positional, " ");
}

}  // namespace

HandlerResult handle(const cli::CommentCommands& command, const RunSettings& run) {
    return visit_with_backend(
        command, run,
        Overloaded{
            [&](const cli::CommentAdd& sub, const Backend& backend) -> HandlerResult {
                // The body is checked before the backend is called: an empty --body or no words at
                // all is refused with the usage status.
                const std::string body = comment_body(sub);
                if (body.empty())
                    return records::refusal(records::exit_status::kUsage, "error: comment body is required");
                // The new comment is rendered in the run's format.
                return printed(backend.add_comment(sub.issue, body), [&](const records::Comment& comment) {
                    return render::render_comment_added(comment, run.format);
                });
            },
            [&](const cli::CommentList& sub, const Backend& backend) {
                // Comment listing fetches the whole issue and renders only its comments, in the
                // run's format.
                return printed(backend.get_issue(sub.issue), [&](const records::IssueDetail& issue) {
                    return render::render_comment_list(issue.comments, run.format);
                });
            },
        });
}

HandlerResult handle(const cli::LabelCommands& command, const RunSettings& run) {
    return visit_with_backend(command, run,
                              Overloaded{
                                  [&](const cli::LabelList& sub, const Backend& backend) {
                                      // List subcommands pass the whole subcommand as the query
                                      // together with the run settings.
                                      return listed(backend.list_labels(sub), run);
                                  },
                                  [&](const cli::LabelCreate& sub, const Backend& backend) {
                                      // Create hands the new label straight to created, without
                                      // the run settings.
                                      return created(backend.create_label(sub));
                                  },
                              });
}

HandlerResult handle(const cli::CycleCommands& command, const RunSettings& run) {
    // A single lambda taking CycleList serves the visit instead of an Overloaded set.
    return visit_with_backend(command, run, [&](const cli::CycleList& sub, const Backend& backend) {
        // The query is built field by field, so the subcommand's limit replaces the default of 50.
        return listed(backend.list_cycles({.team = sub.team, .type = sub.type, .limit = sub.limit}), run);
    });
}

HandlerResult handle(const cli::DocumentCommands& command, const RunSettings& run) {
    return visit_with_backend(command, run,
                              Overloaded{
                                  [&](const cli::DocumentGet& sub, const Backend& backend) {
                                      // The content flag goes to the backend with the id, and the
                                      // document is rendered in the run's format.
                                      return printed(backend.get_document(sub.id, sub.content),
                                                     [&](const records::Document& document) {
                                                         return render::render_document(document, run.format);
                                                     });
                                  },
                                  [&](const cli::DocumentList& sub, const Backend& backend) {
                                      return listed(backend.list_documents(sub), run);
                                  },
                              });
}

}  // namespace vl::app
