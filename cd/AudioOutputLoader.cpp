/*
 * Gives a factory that finds the module's entry point once and calls it for each output wanted.
 */
#include "AudioOutputLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>
#include <mutex>

namespace {

using MakeOutput = platform::AudioOutput *(*)();

constexpr auto ModuleName = "quillmere_audio";

} // namespace

QStringList audioModuleFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    return { here, QDir(here).filePath(QStringLiteral(QUILLMERE_AUDIO_MODULE_DIR)) };
}

platform::AudioOutputFactory loadableAudioOutput(QStringList folders)
{
    struct Module {
        std::once_flag loaded;
        MakeOutput make = nullptr;
    };
    // Shared, because std::function needs a copyable callable and a once_flag cannot be copied;
    // copies of the factory thus share one load.
    auto module = std::make_shared<Module>();
    return [module, folders = std::move(folders)]() -> std::unique_ptr<platform::AudioOutput> {
        // A search that finds nothing also uses up the flag: later calls give null without trying
        // the folders again.
        std::call_once(module->loaded, [&] {
            for (const QString &folder : folders) {
                // Never unloaded: outputs made from it may live to the end.
                QLibrary library(QDir(folder).filePath(QLatin1String(ModuleName)));
                if (library.load()) {
                    module->make = reinterpret_cast<MakeOutput>(library.resolve("quillmereMakeAudioOutput"));
                    // A library without the entry point does not end the search; the next folder
                    // is tried.
                    if (module->make)
                        return;
                }
            }
        });
        if (!module->make)
            return nullptr;
        return std::unique_ptr<platform::AudioOutput>(module->make());
    };
}
