#pragma once
// The defaults source readers fall back on: each function turns one raw
// source value (a name, a house number, a postal code, a state, a date) into
// the value a target field accepts, with a fixed fallback for what the
// source left empty. They hold no state, touch no database and raise
// nothing of their own (GeraCodigoBarrasInterno refuses ids it cannot code).
//
// The functions of one text are also conversions of a reader's column map
// (UMapaLeitura): Campo("NUMERO", &TEndereco::Numero, NumeroOuSN).
//
// "Trimmed" removes leading and trailing blanks and control characters;
// "accents removed" is RemoveAccents (plain letters; characters outside
// printable ASCII become blanks); "upper case" is ASCII upper-casing.

#include "domain/masterdata/UPessoa.h"
#include "platform/DateTime.h"

#include <string>
#include <string_view>

// The later of the date and 10 January 2000 (time of day kept).
TDateTime DataMinima(TDateTime data);
// The name accents removed, upper case, trimmed; empty: the same of the
// alternative; empty too: "NOME NÃO INFORMADO".
std::string NomeOuPadrao(std::string_view nome, std::string_view alternativo = {});
// Fewer than 12 letters and digits (everything else ignored): a CPF, not a
// CNPJ. An empty document is a CPF.
bool EhCPF(std::string_view documento);
// The status trimmed and upper case ("OUTROS" when empty), no regime.
TEstadoCivil EstadoCivilOuOutros(std::string_view texto);
// Accents removed, upper case, trimmed; empty: "NÃO INFORMADO".
std::string TextoOuNaoInformado(std::string_view texto);
// Trimmed; empty: "S/N".
std::string NumeroOuSN(std::string_view numero);
// Trimmed; empty: "CENTRO".
std::string BairroOuCentro(std::string_view bairro);
// The digits; none: "78580000".
std::string CEPOuPadrao(std::string_view cep);
// The two-letter state code of a code or a state's name; an unknown name
// gives its first two letters, an empty text the empty text.
std::string SiglaUF(std::string_view estado);
// The internal EAN-13 of a product id: "110010", the id's digits padded to
// six, and the GS1 check digit. Ids of more than six digits have no such
// code: DovInvalidArgument.
std::string GeraCodigoBarrasInterno(std::string_view id);
