#pragma once
// The user and password with which the Firebird-file drivers open their
// source databases. They are settings, read from Veredor's own ini file,
// section [Conversao], keys "UsuarioOrigem" and "SenhaOrigem"; without a
// key the setting's default applies.

#include <string>

class TIniFile;

struct TCredenciaisFirebird {
    std::string Usuario = "SYSDBA";
    std::string Senha = "pinecrest";
};

// The process-wide defaults (a program or a test may change them).
extern TCredenciaisFirebird CredenciaisFirebirdPadrao;

namespace UCredenciaisFirebird {
// The credentials of the ini file (nullptr: the defaults).
TCredenciaisFirebird Le(const TIniFile* ini);
// The credentials of Veredor's configuration, when it is loaded.
TCredenciaisFirebird Atuais();
}  // namespace UCredenciaisFirebird
