#include "model/base/Log.h"

#include "platform/core/NumberText.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Log {

std::string SimpleTextFormatter::GetHeader() const
{
    return "Hlavicka\n";
}

std::string SimpleTextFormatter::GetFooter() const
{
    return "Paticka\n";
}

std::string SimpleTextFormatter::FormatMessage(const std::string& text) const
{
    return text + "\n";
}

LogHandler::LogHandler(std::unique_ptr<ILogFormatter> formatter, std::unique_ptr<plat::Object> companion)
    : m_formatter(std::move(formatter)), m_companion(std::move(companion))
{
}

FileBasicHandler::FileBasicHandler(std::string path, std::unique_ptr<ILogFormatter> formatter,
                                   std::unique_ptr<plat::Object> companion)
    : LogHandler(std::move(formatter), std::move(companion)), m_path(std::move(path))
{
}

bool FileBasicHandler::Clear()
{
    if (m_path.empty())
        return true;
    std::error_code error;
    return std::filesystem::remove(m_path, error);
}

bool FileBasicHandler::Write(const std::string& text)
{
    if (m_path.empty())
        return false;
    std::ofstream file(m_path, std::ios::binary | std::ios::app);
    if (!file)
        return false;
    file << text;
    file.flush();
    return true;
}

bool FileBasicHandler::Flush()
{
    return true;
}

void Logger::AddHandler(const std::string& name, std::unique_ptr<LogHandler> handler)
{
    if (handler)
        m_handlers[name] = std::move(handler);
}

void Logger::RemoveHandler(const std::string& name)
{
    m_handlers.erase(name);
}

void Logger::SetEnabled(bool enabled)
{
    for (auto& [name, handler] : m_handlers)
        handler->SetEnabled(enabled);
}

Logger& GetLogger(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<Logger>> loggers;
    std::unique_ptr<Logger>& logger = loggers[name];
    if (!logger)
        logger = std::make_unique<Logger>();
    return *logger;
}

} // namespace Log

namespace {

// A channel is a file that nothing opens and a suppression flag.
struct TraceChannel {
    std::FILE* file = nullptr;
    bool suppressed = false;

    bool Active() const { return file && !suppressed; }

    void Line(const std::string& text)
    {
        if (!Active())
            return;
        std::fprintf(file, "%s\n", text.c_str());
        std::fflush(file);
    }

    void Format(const char* format, va_list args)
    {
        if (!Active())
            return;
        char line[1024];
        std::vsnprintf(line, sizeof(line), format, args);
        Line(line);
    }

    void Close()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
    }
};

TraceChannel& DeviceChannel()
{
    static TraceChannel channel;
    return channel;
}

TraceChannel& HtcChannel()
{
    static TraceChannel channel;
    return channel;
}

std::string DoubleLine(const std::string& label, double value)
{
    // Trace files are read beside the data files: a point whatever the process locale.
    return label + " = " + plat::FormatWithPoint("%.4f", value);
}

} // namespace

void TraceDeviceLine(const std::string& text)
{
    DeviceChannel().Line(text);
}

void TraceDeviceString(const std::string& label, const std::string& text)
{
    if (DeviceChannel().Active())
        DeviceChannel().Line(label + " = " + text);
}

void TraceDeviceDouble(const std::string& label, double value)
{
    if (DeviceChannel().Active())
        DeviceChannel().Line(DoubleLine(label, value));
}

void TraceDeviceInt(const std::string& label, int value)
{
    if (DeviceChannel().Active())
        DeviceChannel().Line(label + " = " + std::to_string(value));
}

void TraceDeviceFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    DeviceChannel().Format(format, args);
    va_end(args);
}

void TraceCloseDeviceFile()
{
    DeviceChannel().Close();
}

void SetDeviceTraceSuppressed(bool suppressed)
{
    DeviceChannel().suppressed = suppressed;
}

void TraceHtcLine(const std::string& text)
{
    HtcChannel().Line(text);
}

void TraceHtcString(const std::string& label, const std::string& text)
{
    if (HtcChannel().Active())
        HtcChannel().Line(label + " = " + text);
}

void TraceHtcDouble(const std::string& label, double value)
{
    if (HtcChannel().Active())
        HtcChannel().Line(DoubleLine(label, value));
}

void TraceHtcFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HtcChannel().Format(format, args);
    va_end(args);
}

void TraceCloseHtcFile()
{
    HtcChannel().Close();
}

void SetHtcTraceSuppressed(bool suppressed)
{
    HtcChannel().suppressed = suppressed;
}

void TraceNothing(const char*, ...) {}
