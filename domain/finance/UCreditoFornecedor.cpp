/*
 * Keeps a supplier's credit movements in TPagCreditoMovimento, together with the register record
 * and the payment or receipt behind them. Save drives the work from State: two movement types also
 * carry financial entries, and the others write just their own row. For those two, an edit first
 * undoes the old entries and deletes the old record, then builds everything again. IdRegistro ties
 * the pieces together, so the record is saved before the movement and the payment or receipt. A
 * deleted movement stays in the table, marked invalid.
 */
#include "domain/finance/UCreditoFornecedor.h"

#include "domain/finance/UFinanceiro.h"
#include "domain/finance/UPagamento.h"
#include "domain/finance/URecebimento.h"
#include "domain/finance/URegistradoraAtiva.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cmath>

namespace {

// Decides whether a save must also produce a register record and a payment or receipt; other types
// touch the movement row alone.
bool levaFinanceiro(uint8_t tipo) {
    return tipo == UCreditoFornecedor::tmAdiantamento || tipo == UCreditoFornecedor::tmRecebimentoFornecedor;
}

}  // namespace

// The deleters are defined where the included headers make these types complete, so delete can run
// their destructors.
void UCreditoFornecedor::TLibera::operator()(TPagamento* pagamento) const { delete pagamento; }
void UCreditoFornecedor::TLibera::operator()(TRecebimento* recebimento) const { delete recebimento; }
void UCreditoFornecedor::TLibera::operator()(TRegistroFinanceiro* registro) const { delete registro; }

TCreditoFornecedorMovimento::~TCreditoFornecedorMovimento() = default;

void TCreditoFornecedorMovimento::Initialize() {
    inherited::Initialize();
    Data = UFinanceiro::DataMovimentoSessao();
    // release() hands the object from the pointer Create returns to the member, which becomes its
    // single owner.
    FPagamento.reset(TPagamento::Create(UFinanceiro::tfiAdiantamentoFornecedor).release());
    FRecebimento.reset(TRecebimento::Create(UFinanceiro::tfiAdiantamentoFornecedor).release());
    FRegistro.reset(TRegistroFinanceiro::Create(URegistroFinanceiro::trCreditoFornecedor).release());
}

// Loaded on first use and kept; changing IdFornecedor makes the next call load again, so the
// reference always follows the current id.
TFornecedor& TCreditoFornecedorMovimento::GetFornecedor() {
    if (!FFornecedor) {
        FFornecedor = TFornecedor::Create();
    }
    if (FFornecedor->IdFornecedor != IdFornecedor) {
        FFornecedor->Load(IdFornecedor);
    }
    return *FFornecedor;
}

void TCreditoFornecedorMovimento::Load(int idMovimento) {
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TPagCreditoMovimento WHERE Empresa=:Empresa AND IdMovimento=:IdMovimento");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdMovimento").SetAsInteger(idMovimento);
    // The query is released on both paths, before the throw as well as after the fields are read.
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound::CreateWithId("Registro de adiantamento a fornecedor não encontrado!", idMovimento);
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TCreditoFornecedorMovimento::LoadFromDataSet(TMemDataSet& dataSet) {
    auto inteiro = [&](const char* nome) { return dataSet.FieldByName(nome).AsInteger(); };
    IdMovimento = inteiro("IdMovimento");
    IdFornecedor = inteiro("IdFornecedor");
    IdRegistro = inteiro("IdRegistro");
    IdBaixa = inteiro("IdBaixa");
    IdRecibo = inteiro("IdRecibo");
    IdDocumento = inteiro("IdDocumento");
    const double valor = dataSet.FieldByName("Valor").AsFloat();
    // The stored sign carries the direction: a row with -150 loads as Valor 150 with Entrada true,
    // and gravaMovimento puts the minus back. Zero loads as not Entrada.
    Valor = std::fabs(valor);
    Descricao = dataSet.FieldByName("Descricao").AsString();
    Valido = dataSet.FieldByName("Valido").AsString();
    Usuario = dataSet.FieldByName("Usuario").AsString();
    Data = dataSet.FieldByName("Data").AsDateTime();
    // Day and time come from separate columns: a Data of 45000 and an Hora of 0.5 give 45000.5,
    // noon of that day.
    DataHora = TDateTime(SysUtils::DateOf(Data) + SysUtils::TimeOf(dataSet.FieldByName("Hora").AsDateTime()));
    Entrada = valor < 0;
    TipoMovimento = uint8_t(inteiro("TipoMovimento"));
    PelaRegistradora = dataSet.FieldByName("PelaRegistradora").AsString() == "S";
    MarkLoaded();
}

bool TCreditoFornecedorMovimento::Save() {
    // Runs outside the try, so an exception from the inherited save reaches the caller without the
    // message added below.
    bool valido = inherited::Save();
    try {
        if (State == rsInserting || State == rsEditing) {
            if (!levaFinanceiro(TipoMovimento)) {
                gravaMovimento();
            } else {
                // The order matters: the undo and the delete need the old IdRegistro, which
                // gravaRegistro then replaces with the new one that the movement row and the
                // financial entry store.
                desfazFinanceiro();
                excluiRegistro();
                gravaRegistro();
                gravaMovimento();
                gravaFinanceiro();
            }
        } else if (State == rsDeleting) {
            desfazFinanceiro();
            excluiRegistro();
            invalida();
        }
    } catch (const std::exception& e) {
        // Only the text of the cause survives; callers can no longer tell exception types apart.
        throw Exception(std::string("Não foi possível gravar o lançamento!!!\r\nMotivo..: ") + e.what());
    }
    return valido;
}

// A movement being inserted has nothing stored to undo.
void TCreditoFornecedorMovimento::desfazFinanceiro() {
    if (State == rsInserting) {
        return;
    }
    // Undoing the record deletes the supplier credit movements written under
    // it, this one among them; this movement is kept (and rewritten or
    // marked invalid afterwards), so it leaves the record while that runs.
    auto ligaRegistro = [this](int idRegistro) {
        TQueryBuilder& b = Builder();
        b.Start(qkUpdate, "TPagCreditoMovimento");
        b.AddField("IdRegistro", idRegistro);
        b.AddWhere("Empresa", CodigoEmpresaAtual());
        b.AddWhere("IdMovimento", IdMovimento);
        b.Execute();
    };
    // The lambda changes only the stored row; the IdRegistro member keeps the old id for the undo
    // and for linking back.
    ligaRegistro(0);
    try {
        FPagamento->IdRegistro = IdRegistro;
        FPagamento->Desfaz();
    } catch (...) {
        // A failed undo must not leave the row detached, so the link is restored before the error
        // goes on.
        ligaRegistro(IdRegistro);
        throw;
    }
    ligaRegistro(IdRegistro);
}

void TCreditoFornecedorMovimento::excluiRegistro() {
    if (State == rsInserting) {
        return;
    }
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TRegRegistro");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdRegistro", IdRegistro);
    b.Execute();
}

void TCreditoFornecedorMovimento::gravaRegistro() {
    const bool pelaRegistradora = TipoMovimento == UCreditoFornecedor::tmAdiantamento
                                      ? FPagamento->PelaRegistradora
                                      : FRecebimento->PelaRegistradora;
    // Each save writes a new record row (the old one was deleted above).
    FRegistro->PelaRegistradora = pelaRegistradora;
    // Period 0 means the movement did not go through a register, or none is active.
    FRegistro->IdPeriodo = pelaRegistradora && RegistradoraAtiva != nullptr ? RegistradoraAtiva->GetIdPeriodo() : 0;
    FRegistro->Valor = Currency(Valor);
    FRegistro->TipoRegistro = URegistroFinanceiro::trCreditoFornecedor;
    FRegistro->Save();
    IdRegistro = FRegistro->IdRegistro;
}

void TCreditoFornecedorMovimento::gravaMovimento() {
    TQueryBuilder& b = Builder();
    // Columns common to insert and update; Start must already have been called on the builder, and
    // this also executes the statement.
    auto escreve = [this, &b] {
        b.AddField("IdFornecedor", IdFornecedor);
        b.AddField("IdRegistro", IdRegistro);
        b.AddField("IdBaixa", IdBaixa);
        b.AddField("IdDocumento", IdDocumento);
        b.AddField("Valor", Entrada ? -Valor : Valor);
        b.AddField("Descricao", Descricao);
        b.AddField("TipoMovimento", int(TipoMovimento));
        b.AddField("PelaRegistradora", std::string(PelaRegistradora ? "S" : "N"));
        b.AddField("Valido", Valido);
        b.Execute();
    };
    if (State == rsEditing) {
        b.Start(qkUpdate, "TPagCreditoMovimento");
        b.AddWhere("Empresa", CodigoEmpresaAtual());
        b.AddWhere("IdMovimento", IdMovimento);
        escreve();
        return;
    }
    auto insere = [&] {
        // The id is drawn inside the callable, so each run of it builds the whole insert with a
        // newly drawn key.
        IdMovimento = NextId("TPagCreditoMovimento", "IdMovimento", CodigoEmpresaAtual());
        b.Start(qkInsert, "TPagCreditoMovimento");
        b.AddField("Empresa", CodigoEmpresaAtual());
        b.AddField("IdMovimento", IdMovimento);
        // Written on insert only, so an edit keeps the stored user; with no current user the name
        // is empty.
        b.AddField("Usuario", UsuarioAtual ? UsuarioAtual->Nome : std::string());
        escreve();
    };
    DovKeys::ComNovaChave(insere);
}

// Needs gravaRegistro to have run, since period and record id are taken from FRegistro. Entrada
// selects a receipt with the supplier as its client; otherwise a payment is saved.
void TCreditoFornecedorMovimento::gravaFinanceiro() {
    if (Entrada) {
        FRecebimento->IdPeriodo = FRegistro->IdPeriodo;
        FRecebimento->IdRegistro = FRegistro->IdRegistro;
        FRecebimento->SetCliente(ClienteRec(IdFornecedor, GetFornecedor().Nome, ""));
        FRecebimento->Data = Data;
        FRecebimento->Save();
    } else {
        FPagamento->IdPeriodo = FRegistro->IdPeriodo;
        FPagamento->IdRegistro = FRegistro->IdRegistro;
        FPagamento->IdFornecedor = IdFornecedor;
        FPagamento->NomeFornecedor = GetFornecedor().Nome;
        FPagamento->Data = Data;
        FPagamento->Save();
    }
}

void TCreditoFornecedorMovimento::invalida() {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TPagCreditoMovimento");
    b.AddField("Valido", std::string("N"));
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdMovimento", IdMovimento);
    b.Execute();
    // Set after the update has run, so a failed statement leaves the object's Valido unchanged.
    Valido.assign(1, 'N');
}
