#pragma once
// The values a script can read: `print` and `expect` evaluate their expression here. docs/scripting.md lists
// the expressions.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Value.h"

namespace citydrive::script {

class Expressions {
public:
    // `logLines` is the runner's capture of the log, read by log.last and log.count.
    Expressions(engine::Engine& engine, const std::vector<std::string>& logLines);

    // Throws ScriptError for an unknown or unanswerable expression.
    engine::Value Evaluate(std::string_view raw);
    // The object of that name, or of that path from a root, inactive ones included; null when there is none.
    engine::GameObject* FindObject(std::string_view path);

private:
    engine::Value ObjectProperty(const std::string& path, const std::string& property);
    engine::Value Tagged(const std::vector<std::string>& parts);
    engine::Value Count(const std::vector<std::string>& parts);
    engine::Value FieldValue(const std::vector<std::string>& parts);
    engine::Value PrefValue(const std::vector<std::string>& parts);
    engine::Value SecureValue(const std::vector<std::string>& parts);
    engine::Value PlayerValue(const std::vector<std::string>& parts);
    engine::Value AdsCount(const std::vector<std::string>& parts);

    engine::Engine& engine;
    const std::vector<std::string>& logLines;
};

}  // namespace citydrive::script
