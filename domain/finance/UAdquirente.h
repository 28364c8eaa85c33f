#pragma once
// Card acquirers (table TFinAdquirente, key Empresa and IdAdquirente) and
// the brands each accepts with its fees (TFinBandeira_Adquirente). Every
// acquirer is also a client, whose id is the acquirer's: card receivables
// are charged to it. An acquirer keeps the format of its settlement file
// and, for a custom CSV file, the file's layout.

#include "domain/finance/UAdquirenteLayoutCSV.h"
#include "domain/finance/UBandeiraCartao.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TAdquirente;

namespace UAdquirente {

// Settlement-file formats: 0 "Indefinido", 1 "Rede", 2 "PagSeguro",
// 3 "Stone", 4 "Sipag", 5 "Sicredi", 6 "Cielo", 7 "Arquivo .csv
// customizado" (the acquirer's layout applies).
inline constexpr uint8_t FormatoCSVCustomizado = 7;
// The format's name; empty for a code that names none.
std::string_view NomeFormatoArquivo(uint8_t formato);

}  // namespace UAdquirente

// A brand an acquirer accepts, with its debit and credit fees.
class TBandeiraAdquirente : public TTableRecord<TBandeiraAdquirente> {
    DOV_ACTIVE_RECORD(TBandeiraAdquirente, TTableRecord<TBandeiraAdquirente>)
public:
    // Read from the row; whoever makes a new link sets it (the list reads
    // the current company's links only).
    int32_t Empresa = 0;
    int32_t IdBandeiraAdquirente = 0;
    int32_t IdAdquirente = 0;
    bool Debito = true;
    bool Credito = true;
    Currency TaxaDebito;
    Currency TaxaCredito;
    std::unique_ptr<TBandeiraCartao> Bandeira;

    // The link's row; IdBandeira is the brand's, whose name and code a
    // joined row also carries.
    static const TRecordSchema<TBandeiraAdquirente>& Schema();

    // The fields and a copy of the brand.
    void AssignTo(TActiveRecord& dest) const override;
    // A new brand.
    void Initialize() override;
    // Validate (DovException with the messages when it fails); inserting:
    // the highest IdBandeiraAdquirente of the table plus one, INSERT, then
    // editing; editing: UPDATE by IdBandeiraAdquirente and Empresa; other
    // states write nothing.
    bool Save() override;
    // The link's columns and its brand's (IdBandeira, Nome, Tipo).
    void LoadFromDataSet(TMemDataSet& linha) override;
    // Inserting or editing: an acquirer and a stored brand.
    bool Validate() override;
    // The brand's name.
    std::string ToString() const override;

private:
    int32_t idBandeira() const { return Bandeira->IdBandeira; }
};

// The brands of one acquirer, owned by it.
class TBandeirasAdquirente : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TBandeirasAdquirente, TActiveCollection)
public:
    void Initialize() override;
    // One posted row per link: IdCartao (the link's id), Nome (the brand's),
    // Debito, Credito, TAXA_DEBITO, TAXA_CREDITO and InstanceRef (the link).
    void SaveToDataSet(TMemDataSet& dataSet) override;

    // The acquirer whose brands these are (not owned).
    TAdquirente* Dono = nullptr;

    // Adds a link; -1 for none. A stored link of another acquirer raises
    // DovException "Adição da bandeira <nome> interrompida.\n\rA bandeira
    // <nome> pertence a outra Adquirente." and the list is unchanged. A link
    // already in the list, or one for a brand the list has, gives the index
    // of the one in the list (the given one is dropped). Otherwise the link
    // takes the owner's id and is appended.
    int Adiciona(std::unique_ptr<TBandeiraAdquirente> link);
    // The owner's links of the current company, each added in the editing
    // state, in place of those held; with no rows the list stays as it was.
    void Carrega();
    // Every link takes the owner's id and is saved.
    void Grava();
    TBandeiraAdquirente& GetItem(int index) const { return *Item<TBandeiraAdquirente>(index); }

private:
    int32_t idDono() const;
};

class TAdquirente : public TTableRecord<TAdquirente> {
    DOV_ACTIVE_RECORD(TAdquirente, TTableRecord<TAdquirente>)
public:
    int32_t Empresa = 0;
    int32_t IdAdquirente = 0;  // the client's id
    bool Ativa = true;
    int32_t IdContaFinanceira = 0;
    int32_t DiasCompensacaoDebito = 0;
    uint8_t FormatoArquivo = 0;
    TEspecificacaoCSV EspecificacaoCSV;
    std::unique_ptr<TBandeirasAdquirente> Bandeiras;

    // The columns of TFinAdquirente; the name and the CNPJ are the client's
    // and only read (as Nome or NomeAdquirente, and CNPJ).
    static const TRecordSchema<TAdquirente>& Schema();
    static void PublishProperties(TPropertyTable& p);

    // Create, then the name and the CNPJ.
    static std::unique_ptr<TAdquirente> Create(std::string_view nome, std::string_view cnpj);
    // The current company's acquirer whose client has the digits of cnpj,
    // or nullptr.
    static std::unique_ptr<TAdquirente> LocalizaPorCNPJ(std::string_view cnpj);
    static std::unique_ptr<TAdquirente> LocalizaPorCNPJEmpresa(std::string_view cnpj, int32_t empresa);

    const std::string& GetNome() const { return FNome; }
    void SetNome(const std::string& nome);  // trimmed
    const std::string& GetCNPJ() const { return FCNPJ; }
    void SetCNPJ(const std::string& cnpj);  // its digits

    // Every field, the layout and a copy of the brand list.
    void AssignTo(TActiveRecord& dest) const override;
    // The current company, active, the default layout, an empty brand list.
    void Initialize() override;
    // Validate (DovException with the messages when it fails); then the
    // client: with an id, the client of that id takes the name (also as
    // trade name) and the CNPJ and is saved (nothing when there is none),
    // and the row is updated; without one, a new client of that name and
    // document is saved first and its id becomes the acquirer's, and the row
    // is inserted. Then the brand list is written.
    bool Save() override;
    // The current company's acquirer of that id, or ERecordNotFound
    // "Adquirente <id> não encontrada!"; then editing.
    void Load(int id) override;
    // The columns, the name (Nome or NomeAdquirente), the CNPJ and the
    // layout (an empty text keeps the one held); then the brand list.
    void LoadFromDataSet(TMemDataSet& linha) override;
    // Inserting or editing: a name, a CNPJ and the current company;
    // deleting: no payment form of the company refers to the acquirer;
    // viewing: false, without a message.
    bool Validate() override;
    // Another acquirer with the same CNPJ.
    bool Equals(const TActiveRecord* other) const override;
    // The name.
    std::string ToString() const override;

private:
    static std::unique_ptr<TAdquirente> localiza(std::string_view condicao, int32_t empresa, const Variant& valor);
    void gravaCliente();

    std::string FNome;
    std::string FCNPJ;
};
