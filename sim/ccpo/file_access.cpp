// Whole-file helpers of the post office.
#include "sim/ccpo/file_access.h"

namespace zv::sim {

std::optional<std::string> readWholeFile(const std::string& path, int* error) {
    int openError = 0;
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone, &openError);
    if (!file.isOpen()) {
        if (error != nullptr) {
            *error = openError;
        }
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    while (true) {
        const long count = file.read(buffer, sizeof buffer);
        if (count < 0) {
            if (error != nullptr) {
                *error = platform::kDosReadFault;
            }
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
}

std::string temporaryPathFor(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.find('.', nameStart);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".$$$";
}

bool replaceWholeFile(const std::string& path, std::string_view content,
                      platform::Visibility visibility, int* error) {
    const std::string temporary = temporaryPathFor(path);
    int localError = 0;
    int* err = error != nullptr ? error : &localError;
    {
        platform::DosFile file =
            platform::createFile(temporary, platform::Sharing::Exclusive, visibility, err);
        if (!file.isOpen()) {
            return false;
        }
        if (!file.write(content) || !file.flush() || !file.close()) {
            *err = platform::kDosWriteFault;
            platform::removeFile(temporary);
            return false;
        }
    }
    if (!platform::replaceFile(temporary, path, err)) {
        platform::removeFile(temporary);
        return false;
    }
    return true;
}

bool writeNewFile(const std::string& path, std::string_view content, int* error) {
    int localError = 0;
    int* err = error != nullptr ? error : &localError;
    platform::DosFile file = platform::createNewFile(path, platform::Sharing::Exclusive, err);
    if (!file.isOpen()) {
        return false;
    }
    if (!file.write(content) || !file.flush() || !file.close()) {
        *err = platform::kDosWriteFault;
        platform::removeFile(path);
        return false;
    }
    return true;
}

std::string dosErrorText(int error) {
    switch (error) {
        case platform::kDosFileNotFound:
            return "file not found";
        case platform::kDosPathNotFound:
            return "path not found";
        case platform::kDosAccessDenied:
            return "access denied";
        case platform::kDosSharingViolation:
            return "in use by another program";
        case platform::kDosDiskFull:
            return "disk full";
        case platform::kDosFileExists:
            return "file exists";
        case platform::kDosInvalidDrive:
            return "no such drive";
        case platform::kDosWriteFault:
            return "write error";
        case platform::kDosReadFault:
            return "read error";
        default:
            return "DOS error " + std::to_string(error);
    }
}

}  // namespace zv::sim
