/*
 * Holds one process-wide message handler pointer, null until set and not owned.
 */
#include "MessageHandler.h"

namespace {
MessageHandler* g_handler = nullptr;
}

MessageHandler* KrTransMessageHandler::GetInstance()
{
    return g_handler;
}

void KrTransMessageHandler::SetInstance(MessageHandler* handler)
{
    g_handler = handler;
}
