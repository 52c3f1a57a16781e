// Commands on configuration files alone: decrypt, encrypt.
#include "storage/EncryptedFile.h"
#include "tools/cli/Commands.h"

#include <cstdio>
#include <filesystem>

namespace Cli {

// The plain text goes to standard output as is, with no line end added. A short write or a failed
// flush fails the command.
int RunDecrypt(const Options&, const Args& args)
{
    if (args.size() != 1)
        return UsageError("decrypt takes one container file");
    const std::string file(args[0]);
    std::error_code ec;
    // The error_code keeps exists from throwing. A file that is not there gets a plain "no such
    // file" before the container's own reason.
    if (!std::filesystem::exists(file, ec))
        return Fail("no such file \"" + file + "\"");
    TTextBlock block;
    std::string why;
    if (!ReadEncryptedFile(file, block, &why))
        return Fail("cannot decrypt \"" + file + "\": " + why);
    const std::string_view text = block.Text();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the plain text to standard output");
    return ExitOk;
}

int RunEncrypt(const Options&, const Args& args)
{
    if (args.size() != 2)
        return UsageError("encrypt takes a plain file and a container file");
    const std::string plain(args[0]);
    const std::string out(args[1]);
    std::error_code ec;
    if (!std::filesystem::exists(plain, ec))
        return Fail("no such file \"" + plain + "\"");
    // A folder given as the plain file fails here. The output path is left to WriteEncryptedFile.
    if (!std::filesystem::is_regular_file(plain, ec))
        return Fail("\"" + plain + "\" is not a regular file");
    std::string why;
    if (!WriteEncryptedFile(plain, out, &why))
        return Fail("cannot encrypt \"" + plain + "\" into \"" + out + "\": " + why);
    return ExitOk;
}

} // namespace Cli
