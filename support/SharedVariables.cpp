#include "SharedVariables.h"

SharedVariables &shared()
{
    static SharedVariables variables;
    return variables;
}
