#pragma once
// The name the two games ship under: the version line says it, and the profiles are kept under it when the
// configuration names no company, product or publisher.

constexpr const char* kProductName = "Quellmark Puzzles";
