#pragma once
// The outcome of a platform-service operation: success, or an error with a short message and a full message
// (the full one is what the game writes to its log).
#include <optional>
#include <string>
#include <utility>

namespace engine {

struct ServiceError {
    std::string message;
    std::string fullMessage;
};

struct ServiceResult {
    std::optional<ServiceError> error;

    static ServiceResult Success() { return {}; }
    static ServiceResult Failure(std::string message, std::string fullMessage) {
        return {ServiceError{std::move(message), std::move(fullMessage)}};
    }

    bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty on success, so a log line can always append it.
    const std::string& message() const { return error ? error->message : Empty(); }
    const std::string& fullMessage() const { return error ? error->fullMessage : Empty(); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
};

}  // namespace engine
