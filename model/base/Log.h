#pragma once
// A small logging framework (named loggers holding named handlers, a handler that appends to a text
// file, a plain-text formatter) and the developer trace channels of the device and heat-transfer
// calculations. Both stay silent in normal use: the start-up disables its one logger, and the trace
// channels are never opened, so every trace call returns without writing.

#include "platform/core/RuntimeClass.h"

#include <map>
#include <memory>
#include <string>

namespace Log {

class ILogFormatter : public plat::Object {
public:
    virtual std::string GetHeader() const = 0;
    virtual std::string GetFooter() const = 0;
    virtual std::string FormatMessage(const std::string& text) const = 0;
};

// Header "Hlavicka\n", footer "Paticka\n", a message as its text and a line feed.
class SimpleTextFormatter : public ILogFormatter {
public:
    std::string GetHeader() const override;
    std::string GetFooter() const override;
    std::string FormatMessage(const std::string& text) const override;
};

class LogHandler : public plat::Object {
public:
    // Owns the formatter and the optional companion object.
    explicit LogHandler(std::unique_ptr<ILogFormatter> formatter,
                        std::unique_ptr<plat::Object> companion = nullptr);

    virtual bool Clear() = 0;
    virtual bool Write(const std::string& text) = 0;
    virtual bool Flush() = 0;

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    ILogFormatter* GetFormatter() const { return m_formatter.get(); }

private:
    std::unique_ptr<ILogFormatter> m_formatter;
    std::unique_ptr<plat::Object> m_companion;
    bool m_bEnabled = true;
};

// Appends to a text file; nothing is created until something is written.
class FileBasicHandler : public LogHandler {
public:
    FileBasicHandler(std::string path, std::unique_ptr<ILogFormatter> formatter,
                     std::unique_ptr<plat::Object> companion = nullptr);

    // Deletes the file; true for an empty path.
    bool Clear() override;
    // Appends the text unchanged; false for an empty path or a file that cannot be opened.
    bool Write(const std::string& text) override;
    bool Flush() override;

private:
    std::string m_path;
};

// Named handlers, owned.
class Logger : public plat::Object {
public:
    // Replaces (and deletes) the handler the name held; a null handler is ignored.
    void AddHandler(const std::string& name, std::unique_ptr<LogHandler> handler);
    void RemoveHandler(const std::string& name);
    void SetEnabled(bool enabled);

private:
    std::map<std::string, std::unique_ptr<LogHandler>> m_handlers;
};

// The logger of that name, created empty the first time; loggers live until the program ends.
Logger& GetLogger(const std::string& name);

} // namespace Log

// Trace channels. Each returns at once when its channel is suppressed or its file is not open;
// no operation of the system opens either file.
void TraceDeviceLine(const std::string& text);
void TraceDeviceString(const std::string& label, const std::string& text);
void TraceDeviceDouble(const std::string& label, double value);
void TraceDeviceInt(const std::string& label, int value);
void TraceDeviceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceCloseDeviceFile();
void SetDeviceTraceSuppressed(bool suppressed);

void TraceHtcLine(const std::string& text);
void TraceHtcString(const std::string& label, const std::string& text);
void TraceHtcDouble(const std::string& label, double value);
void TraceHtcFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceCloseHtcFile();
void SetHtcTraceSuppressed(bool suppressed);

// Does nothing; the element dumps call it.
void TraceNothing(const char* format, ...) __attribute__((format(printf, 1, 2)));
