#pragma once

#include "records/RecordWrite.h"

// What the player is told when a record cannot be stored: the box in Czech,
// the line on standard error in English. %1 is the path the reason is about.
struct RecordWriteTexts {
    RecordWriteFailure failure;
    const char* reason;     // the box's last line
    const char* logReason;  // after "vindrel: the record could not be saved to <file>: "
};

inline constexpr char kRecordNotSavedMessage[] = "Rekord se nepodařilo uložit do souboru\n%1\n\n%2";
inline constexpr char kRecordNotSavedLog[] = "vindrel: the record could not be saved to %1: %2";

inline constexpr RecordWriteTexts kRecordWriteTexts[] = {
    {RecordWriteFailure::NoConfigDirectory,
     "Chybí složka pro nastavení: nejsou nastaveny proměnné HOME ani XDG_CONFIG_HOME.",
     "neither HOME nor XDG_CONFIG_HOME is set, so there is no config directory"},
    {RecordWriteFailure::DirectoryAtFilePath, "Na místě souboru je složka.",
     "a directory stands where the file belongs"},
    {RecordWriteFailure::FileInPath, "%1 je soubor, a ne složka.", "%1 is a file, not a directory"},
    {RecordWriteFailure::DirectoryNotCreatable, "Složku %1 nelze vytvořit.", "the directory %1 cannot be created"},
    {RecordWriteFailure::ReadOnlyDirectory, "Do složky %1 nelze zapisovat.", "the directory %1 is read-only"},
    {RecordWriteFailure::ReadOnlyFile, "Soubor je jen pro čtení.", "the file is read-only"},
    {RecordWriteFailure::UnreadableFile, "Soubor nelze přečíst.", "the file cannot be read"},
    {RecordWriteFailure::Locked, "Soubor má zamčený jiný program (zámek %1).", "another program holds its lock %1"},
    {RecordWriteFailure::WriteFailed, "Systém zápis odmítl.", "the system refused the write"},
};
