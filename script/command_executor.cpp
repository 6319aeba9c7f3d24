#include "script/command_executor.h"

rt::Routine CommandExecutor::Run(std::string /*command*/, int /*index*/) { co_await rt::NextFrame(); }
