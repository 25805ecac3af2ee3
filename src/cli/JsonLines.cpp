#include "cli/JsonLines.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace zanto::cli {
namespace {

QJsonValue NumberOrNull(int64_t value) {
  return value < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(static_cast<qint64>(value));
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

std::string JsonLine(const TJsonReport& report) {
  QJsonObject object;
  object["event"] = Text(report.Event);
  object["file"] = Text(report.File);
  object["output"] = Text(report.Output);
  object["percent"] = NumberOrNull(report.Percent);
  object["fps"] = NumberOrNull(report.Fps);
  object["timeLeft"] = NumberOrNull(report.SecondsLeft);
  object["size"] = NumberOrNull(report.Size);
  object["result"] = Text(report.Result);
  object["message"] = Text(report.Message);
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace zanto::cli
