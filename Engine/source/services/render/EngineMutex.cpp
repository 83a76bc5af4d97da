/*
 * Defines the one engine-wide mutex, which CRender::DrawMesh holds while appending.
 */
#include "EngineMutex.h"

std::mutex g_EngineMutex;
