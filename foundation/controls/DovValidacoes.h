#pragma once
// Small validations the edit controls and screens share.

#include <string_view>

// True when the CPF-or-CNPJ rule finds nothing wrong with texto.
bool CpfCnpjValido(std::string_view texto);
// True when the CPF rule finds nothing wrong with texto.
bool CpfValido(std::string_view texto);
// True when texto matches ^[\w-\.]+@([\w-]+\.)+[\w-]{2,4}$ (\w: ASCII
// letters, digits and "_").
bool EmailValido(std::string_view texto);
// True when texto holds digits, ":" and digits somewhere in it, the first
// group below 24 and the second below 60.
bool HoraValida(std::string_view texto);
