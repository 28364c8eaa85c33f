#pragma once
// How a row's refusal is made while the row is read, and how a refused row
// is shown: the routines read and save a row under one prefix and key, so
// that the error list and the import log name the row alike whether it
// failed while read or while saved.

#include "converter/engine/URotinaImportacao.h"
#include "platform/Exception.h"

#include <string>
#include <string_view>
#include <vector>

struct TLinhaRecusada;

// A row that points at a record the target does not hold (an order's item
// at a product never imported): the row is refused as one holding a value
// that cannot be read is, and the message names what it points at. Never
// written pointing at nothing, nor at whatever record holds that number.
class EReferenciaAusente : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// Reads the row into the routine's record (le). A value of the row that
// cannot be read (a conversion's EConvertError or EMathError) refuses the
// row as a failed save does (RecusaRegistro), with the prefix and the
// record's key as far as it was read (chave); so does a row pointing at a
// record the target lacks (EReferenciaAusente). Any other failure of the
// reading passes unchanged.
template <class FChave, class FLe>
void LeRegistro(std::string_view prefixo, FChave chave, FLe le) {
    try {
        le();
    } catch (const EConvertError& e) {
        RecusaRegistro(prefixo, chave(), e);
    } catch (const EMathError& e) {
        RecusaRegistro(prefixo, chave(), e);
    }
}

// A note of the row being imported, which is written all the same (a
// value the target lacks left out): the import lists it beside the refused
// rows, in the error list and the import log, with the row's number. A row
// refused after all keeps none of its notes. The notes of the steps before
// the rows (a copy's refused rows) are listed ahead of the rows, under row
// 0; any other note outside a row is dropped when the next row starts.
void AnotaLinha(std::string texto);
// The notes of the row since the last call, which forgets them.
std::vector<std::string> TiraNotasDaLinha();

// A refused row as the error list and the import log show it: the
// routine's text and the source row's number ("Produto: 7 Mensagem: ...
// (linha 12)"); the text alone for row 0 (a note of the steps before the
// rows).
std::string TextoRecusa(const TLinhaRecusada& recusada);
