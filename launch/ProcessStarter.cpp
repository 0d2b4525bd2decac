#include "launch/ProcessStarter.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace korvelin {

bool QtProcessStarter::startDetached(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& workingFolder, std::string& error)
{
    QStringList argumentList;
    for (const std::string& argument : arguments)
        argumentList << QString::fromStdString(argument);

    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(argumentList);
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    if (process.startDetached())
        return true;
    error = process.errorString().toStdString();
    return false;
}

bool RecordingProcessStarter::startDetached(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::string& workingFolder, std::string& error)
{
    starts.push_back({program, arguments, workingFolder});
    if (failureReason.empty())
        return true;
    error = failureReason;
    return false;
}

} // namespace korvelin
