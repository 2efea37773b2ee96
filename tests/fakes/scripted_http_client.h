// An HTTP client for unit tests: answers each POST with the next scripted
// answer and keeps every request it was given.
#pragma once

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "backend/graphql/http_client.h"

namespace vl::testing {

struct RecordedRequest {
    std::string url;
    std::vector<backend::graphql::HttpHeader> headers;
    std::string body;

    // The body read back: {"query": ..., "variables": ...}.
    nlohmann::json json() const { return nlohmann::json::parse(body); }
};

class ScriptedHttpClient final : public backend::graphql::HttpClient {
  public:
    using Answer = std::expected<backend::graphql::HttpAnswer, backend::graphql::HttpFailure>;

    // A 200 answer whose body is {"data": data}.
    void answer_data(const nlohmann::json& data) { answer_body(nlohmann::json{{"data", data}}.dump()); }
    void answer_body(std::string body, long status = 200) {
        answers_.push_back(backend::graphql::HttpAnswer{status, "", {}, std::move(body)});
    }
    void answer(Answer answer) { answers_.push_back(std::move(answer)); }
    // An answer with its whole head: status, the server's reason phrase and headers.
    void answer_http(long status, std::string reason, std::vector<backend::graphql::HttpHeader> headers,
                     std::string body = "{\"data\":{}}") {
        answers_.push_back(
            backend::graphql::HttpAnswer{status, std::move(reason), std::move(headers), std::move(body)});
    }

    Answer post(const std::string& url, const std::vector<backend::graphql::HttpHeader>& headers,
                const std::string& body) override {
        requests_.push_back({url, headers, body});
        if (answers_.empty())
            return std::unexpected(backend::graphql::HttpFailure{"no scripted answer left"});
        Answer next = std::move(answers_.front());
        answers_.pop_front();
        return next;
    }

    const std::vector<RecordedRequest>& requests() const { return requests_; }
    std::size_t unused_answers() const { return answers_.size(); }

  private:
    std::deque<Answer> answers_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace vl::testing
