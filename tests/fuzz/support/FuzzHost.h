#pragma once
// What every fuzz target stands on: a headless process (offscreen video, OpenAL Soft's null output) in a scratch
// folder that is its HOME, its XDG_DATA_HOME and its working directory, with a resources folder that links the
// build's Resources and the test fixtures' data and keeps the inputs in "fuzz/". The engine is started as the
// game starts it, on the recording graphics device, once per process.
#include "CGameApplication.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qelfuzz
{
// The environment and the scratch folder; the working directory is then the scratch resources folder. Every
// target's LLVMFuzzerInitialize calls it first with libFuzzer's arguments, whose relative paths (corpus
// folders, artefact prefix, dictionary) are made absolute before the working directory changes.
void StartHeadlessProcess(int* argc, char*** argv);
// The same for the helpers that need the process started, once it is; safe to call more than once.
void StartHeadlessProcess();

// The application g_GameApplication, made on first use: the edition, the configuration and the texts read, the
// recording device made, then the fallback texture, the fonts, the atlases, the sound device and the video manager
// loaded.
QEL::CGameApplication& Engine();
// StartHeadlessProcess with libFuzzer's arguments, then the engine started at once, for the targets that read
// through it.
void StartEngineProcess(int* argc, char*** argv);

// Writes an input as "fuzz/<name>" under the resources folder and answers that resource path.
std::string PutInput(const std::string& name, const uint8_t* data, size_t size);
std::string PutInput(const std::string& name, const std::string& bytes);

// The scratch folder's absolute path (the HOME of the process).
const std::string& ScratchFolder();

// Drops what one input left behind: the widgets it made and every cached resource nobody holds, so that the
// next input reads its files afresh.
void EndInput();
} // namespace qelfuzz
