/*
 * Makes receivable readers, refuses a document whose client is missing before the ERP's save runs,
 * and splits an instalment into settled and pending parts from the source's balance. Saldo yields
 * an optional amount that QuitadaNaOrigem and AplicaSaldo take, so an absent balance stays
 * distinct from a balance of 0. The clean-up commands for the receivables' tables close the unit.
 */
#include "converter/engine/UContaReceberVorn.h"

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/ULimpeza.h"
#include "converter/engine/UMapaLeitura.h"
#include "foundation/DovExceptions.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <algorithm>

namespace UContaReceberVorn {

std::unique_ptr<TContaReceber> TContaReceber::Cria(TActiveRecordClass classe, TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TActiveRecord> registro;
    if (classe != nullptr && classe->InheritsFrom(TContaReceber::ClassInfo())) {
        registro = classe->Create();
    }
    if (!registro) {
        throw DovException("A classe " + (classe ? classe->ClassName() : std::string("(nenhuma)")) +
                           " não é um leitor de contas a receber");
    }
    std::unique_ptr<TContaReceber> conta(static_cast<TContaReceber*>(registro.release()));
    conta->CreateOrigem(conexaoOrigem);
    return conta;
}

void TContaReceber::CreateOrigem(TSourceConnection* conexaoOrigem) { ConexaoOrigem = conexaoOrigem; }

const TClienteRec& TContaReceber::ClienteDestino() {
    // The kept client is compared by id, so changing IdCliente causes a new look-up. That replaces
    // the object behind any reference returned earlier.
    if (!FClienteDestino || FClienteDestino->Id != IdCliente) {
        FClienteDestino = UClienteVorn::ClienteExistente(IdCliente);
    }
    return *FClienteDestino;
}

bool TContaReceber::Save() {
    // Called only for its exception when the client is missing; the result stays cached.
    ClienteDestino();
    return inherited::Save();
}

std::optional<Currency> Saldo(const Variant& valor) {
    // A text of blanks counts as no balance and must not reach Decimal, which would refuse it as
    // no amount.
    if (valor.IsNullOrEmpty() || (valor.IsText() && SysUtils::Trim(valor.AsString()).empty())) {
        return std::nullopt;
    }
    return UMapaLeitura::Decimal(valor);
}

bool QuitadaNaOrigem(const std::optional<Currency>& saldo) { return saldo && *saldo == Currency(); }

void AplicaSaldo(TParcelaReceber& parcela, const std::optional<Currency>& saldo) {
    if (!saldo) {
        parcela.ValorBaixado = Currency();
        parcela.ValorPendente = parcela.Valor;
        return;
    }
    parcela.ValorPendente = *saldo;
    // With Valor 100, a balance of 30 leaves 30 pending and 70 settled; a balance of 120 leaves
    // 120 pending, and the max keeps the settled part at 0 instead of -20.
    parcela.ValorBaixado = std::max(parcela.Valor - *saldo, Currency());
}

const std::vector<std::string>& ComandosLimpaContasReceber() {
    // The order matters: the first command finds the debits through TRecParcela, so once the
    // instalments were deleted it would match nothing.
    static const std::vector<std::string> comandos = {
        // A client's debit goes when it is one of the instalments'; the
        // shop's other debits of its clients stay.
        "DELETE FROM TRECDEBITOCLIENTE WHERE EXISTS (SELECT 1 FROM TRecParcela P WHERE P.Empresa = "
        "TRECDEBITOCLIENTE.Empresa AND P.IdParcela = TRECDEBITOCLIENTE.IdParcela)",
        "Delete from TRecBaixaParcela",
        "Delete from TRecBaixa",
        "Delete from TRecParcela",
        "Delete from TRecDocumento",
        "SET GENERATOR TRecDocumento_Gen TO 0",
        "SET GENERATOR TRecParcela_Gen TO 0",
        "DELETE FROM TFINADQUIRENTE",
        "DELETE FROM TFINBANDEIRA_ADQUIRENTE",
    };
    return comandos;
}

void LimpaContasReceber(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaContasReceber()); }

}  // namespace UContaReceberVorn
