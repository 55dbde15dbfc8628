#!/usr/bin/perl
# The count of the user scan's announcements as the receiving hosts saw them.
#   announcement_check.pl ARCHIVE USERS-FILE TABLE
# ARCHIVE holds what MHS took from IN\ (fault_check.pl pickup: NNNNNN is a
# message, NNNNNN.P1 its first parcel, in pickup order). The SMF-71 updates
# ("Novell SMF Directory Information Message") are applied in that order to
# a directory that starts empty: a create entry adds the user of its
# FullName= line, a delete entry removes it. USERS-FILE lists the post
# office's users, one a line; TABLE is the gateway's host user table, which
# the last "Directory for Host" parcel must equal byte for byte.
# Prints NAME=VALUE lines: updates, entries, missing (post office users the
# directory lacks), stale (directory users the post office lacks), repeated
# (a create for a user the directory had, a delete for one it lacked),
# broadcasts, stale_table (1 when the last broadcast is not the table).
use strict;
use warnings;

sub slurp {
    my ($path) = @_;
    open(my $f, '<:raw', $path) or return undef;
    local $/;
    my $data = <$f>;
    close $f;
    return defined $data ? $data : '';
}

my ($archive, $users_file, $table) = @ARGV;
die "usage: announcement_check.pl ARCHIVE USERS-FILE TABLE\n" unless defined $table;
my %fig = map { $_ => 0 } qw(updates entries missing stale repeated broadcasts stale_table);
my %directory;
my $last_broadcast;
opendir(my $d, $archive) or die "cannot read $archive: $!\n";
for my $id (sort grep { /^\d{6}$/ } readdir $d) {
    my $message = slurp("$archive/$id") // '';
    my $parcel = slurp("$archive/$id.P1");
    if ($message =~ /^Subject: Novell SMF Directory Information Message$/m) {
        $fig{updates}++;
        for my $entry (split /\r\n\r\n/, $parcel // '') {
            next unless $entry =~ /^\[USER\] \((CREATE|DELETE)\)\r\n/;
            my $mode = $1;
            my ($name) = $entry =~ /^FullName=(.*?)\r?$/m;
            next unless defined $name;
            $fig{entries}++;
            if ($mode eq 'CREATE') {
                $fig{repeated}++ if $directory{$name};
                $directory{$name} = 1;
            } else {
                $fig{repeated}++ unless $directory{$name};
                delete $directory{$name};
            }
        }
    } elsif ($message =~ /^Subject: Directory for Host /m) {
        $fig{broadcasts}++;
        $last_broadcast = $parcel;
    }
}
closedir $d;

my %office;
open(my $u, '<', $users_file) or die "cannot read $users_file: $!\n";
while (my $line = <$u>) {
    chomp $line;
    $office{$line} = 1 if $line ne '';
}
close $u;
for my $name (sort keys %office) {
    next if $directory{$name};
    $fig{missing}++;
    print STDERR "never announced (or announced deleted): $name\n" if $fig{missing} <= 5;
}
for my $name (sort keys %directory) {
    next if $office{$name};
    $fig{stale}++;
    print STDERR "announced but not in the post office: $name\n" if $fig{stale} <= 5;
}
my $current = slurp($table);
if (!defined $last_broadcast || !defined $current || $last_broadcast ne $current) {
    $fig{stale_table} = 1;
    print STDERR "the last table broadcast is not the table as it is\n";
}
print "$_=$fig{$_}\n" for qw(updates entries missing stale repeated broadcasts stale_table);
