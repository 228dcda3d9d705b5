#include "Models/ReminderRule.h"

std::optional<QString> ReminderRule::validationMessage() const
{
    return std::nullopt; // placeholder until rule validation lands
}
