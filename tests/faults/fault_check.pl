#!/usr/bin/perl
# The checker of the fault tests.
#   fault_check.pl pickup GATEWAY-DIR ARCHIVE
#     plays MHS picking up the gateway's IN\ queue: every message (names
#     without an extension) is moved with its parcels into ARCHIVE; an empty
#     message, one without a whole header or one naming a missing parcel is
#     noted in ARCHIVE/problems.
#   fault_check.pl strays GATEWAY-DIR
#     names the parcels in OPARCEL\ (names of eight hexadecimal digits) that
#     no message in OUT\ names; a handled message a stopped run left as
#     NAME.DON still names its parcels (the next run removes them).
#   fault_check.pl verify MANIFEST ARCHIVE INBOX-DIR [LOG...]
#     compares what every recipient of the manifest received (ARCHIVE for
#     MHS recipients and reports, INBOX-DIR/*.txt, the "ccpo inbox" output
#     of each post office user) and prints the figures as NAME=VALUE lines;
#     the first cases of each fault go to standard error. With the
#     gateway's logs, a message for MHS that arrived more than once must be
#     one the log names as possibly delivered twice (see redelivered_tags);
#     others count as unlogged_duplicates.
# Manifest lines (tab-separated):
#   IN  TAG  USER  known|unknown  ATTACHMENTS      a message from MHS
#   OUT TAG  ADDRESS  ATTACHMENTS                  a message to MHS
# ATTACHMENTS is "-" or NAME:SIZE,...; attachment bytes are the line
# "ATT TAG INDEX xxxxxxxxxxxxxxxx\n" repeated and cut to SIZE.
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

sub spew {
    my ($path, $data) = @_;
    open(my $f, '>:raw', $path) or die "cannot write $path: $!\n";
    print $f $data;
    close $f or die "cannot write $path: $!\n";
}

sub attachment_bytes {
    my ($tag, $index, $size) = @_;
    my $line = "ATT $tag $index xxxxxxxxxxxxxxxx\n";
    return substr($line x (int($size / length $line) + 1), 0, $size);
}

# The header of an SMF message: [fields (lower-case name => [values])], or
# undef when the file is not a whole message header.
sub smf_header {
    my ($data) = @_;
    return undef unless $data =~ /\A\x03\r?\n/;
    my $end = index($data, "\n\n");
    my $end_crlf = index($data, "\n\r\n");
    $end = $end_crlf if $end < 0 || ($end_crlf >= 0 && $end_crlf < $end);
    return undef if $end < 0;
    my $text = substr($data, 2, $end - 1);
    my %fields;
    my $last;
    for my $line (split /\r?\n/, $text) {
        if ($line =~ /^[ \t]/ && defined $last) {
            $fields{$last}[-1] .= "\n" . $line;
        } elsif ($line =~ /^([^:]+):\s?(.*)$/) {
            $last = lc $1;
            push @{$fields{$last}}, $2;
        }
    }
    return { fields => \%fields, body => substr($data, $end) };
}

# The items of a list field ("A,\n B"), in order.
sub list_field {
    my ($header, $name) = @_;
    return grep { $_ ne '' } map { s/^\s+|\s+$//gr } split /,/, join(',', @{$header->{fields}{$name} // []});
}

sub pickup {
    my ($gate, $archive) = @_;
    mkdir $archive;
    my $seq = slurp("$archive/.seq") // 0;
    my @problems;
    opendir(my $d, "$gate/IN") or die "cannot read $gate/IN: $!\n";
    my @names = sort grep { !/\./ && $_ ne 'MAIL.FLG' && -f "$gate/IN/$_" } readdir $d;
    closedir $d;
    for my $name (@names) {
        my $data = slurp("$gate/IN/$name");
        next unless defined $data;
        $seq++;
        my $id = sprintf('%06d', $seq);
        my @parcels;
        if (length $data == 0) {
            push @problems, "empty IN/$name";
        } elsif (my $header = smf_header($data)) {
            @parcels = list_field($header, 'attachment');
        } else {
            push @problems, "partial IN/$name";
        }
        spew("$archive/$id", $data);
        my $i = 0;
        for my $parcel (@parcels) {
            $i++;
            my $bytes = slurp("$gate/IPARCEL/$parcel");
            if (!defined $bytes) {
                push @problems, "missing parcel IPARCEL/$parcel of IN/$name";
                next;
            }
            spew("$archive/$id.P$i", $bytes);
        }
        unlink "$gate/IN/$name";
        unlink "$gate/IPARCEL/$_" for @parcels;
    }
    spew("$archive/.seq", $seq);
    if (@problems) {
        open(my $f, '>>', "$archive/problems") or die;
        print $f "$_\n" for @problems;
        close $f;
    }
}

sub strays {
    my ($gate) = @_;
    my %named;
    opendir(my $d, "$gate/OUT") or die "cannot read $gate/OUT: $!\n";
    for my $name (grep { (!/\./ || /\.DON$/i) && $_ ne 'MAIL.FLG' } readdir $d) {
        my $data = slurp("$gate/OUT/$name") // '';
        my $header = smf_header($data) or next;
        $named{uc $_} = 1 for list_field($header, 'attachment');
    }
    closedir $d;
    opendir($d, "$gate/OPARCEL") or die "cannot read $gate/OPARCEL: $!\n";
    print "OPARCEL/$_\n" for sort grep { /^[0-9A-F]{8}$/i && !$named{uc $_} } readdir $d;
    closedir $d;
}

sub same_attachments {
    my ($want, $have) = @_;
    return join(',', sort @$want) eq join(',', sort @$have);
}

# The tags of the messages for MHS that a log names as possibly delivered
# twice: the "Subject:" line after a "delivered again" line (a group handed
# over before a stop, delivered again by the next run), and after an
# "EXPORT returned error" or a "kept in EXPORT.DAT by an earlier run" line
# (a message handed out by an EXPORT.EXE that did not end well, delivered,
# which the post office may hand out again).
sub redelivered_tags {
    my %tags;
    my $before = qr/(?:(?!Subject:|Scanning)[^\n]*\n){0,8}Subject: \[(O[0-9-]+)\]/;
    my $window = qr/delivered again\.|EXPORT returned error [^\n]*|kept in EXPORT\.DAT by an earlier run\./;
    for my $log (@_) {
        my $text = slurp($log) // next;
        while ($text =~ /(?:$window)\r?\n$before/g) {
            $tags{$1} = 1;
        }
    }
    return \%tags;
}

sub verify {
    my ($manifest, $archive, $inboxes, @logs) = @_;
    my %fig = map { $_ => 0 } qw(messages recipients delivered lost false_bounces duplicates
        unlogged_duplicates repeated_reports missing_reports partial_copies wrong_names
        queue_problems);
    my $redelivered = @logs ? redelivered_tags(@logs) : undef;
    my %shown;
    my $note = sub {
        my ($what, $text) = @_;
        print STDERR "$what: $text\n" if ++$shown{$what} <= 5;
    };

    # What MHS received: messages for MHS users and the gateway's reports.
    my (%out_copies, %out_partial, %out_badname, %reports);
    opendir(my $d, $archive) or die "cannot read $archive: $!\n";
    my @ids = sort grep { /^\d{6}$/ } readdir $d;
    closedir $d;
    for my $id (@ids) {
        my $data = slurp("$archive/$id");
        my $h = smf_header($data) or next;
        my $f = $h->{fields};
        my $subject = ($f->{subject} // [''])->[0];
        my $from = ($f->{from} // [''])->[0];
        if ($from =~ /^-MaiSer-@/i) {
            next unless $subject =~ /not delivered/i;
            my $tag = ($f->{'in-reply-to'} // [''])->[0];
            my $named = join("\n", @{$f->{'addresses-referred-to'} // []});
            while ($named =~ /\{([^}]*)\}/g) {
                $reports{"$tag\t$1"}++;
            }
            next;
        }
        next unless $subject =~ /\[(O[0-9-]+)\]/;
        my $tag = $1;
        my $i = 0;
        my $whole = $h->{body} =~ /END \Q$tag\E\r?\n/;
        my @have;
        my @display = list_field($h, 'attachment-name');
        for my $parcel (list_field($h, 'attachment')) {
            $i++;
            my $bytes = slurp("$archive/$id.P$i");
            my $shown = $display[$i - 1] // $parcel;
            push @have, $shown . ':' . (defined $bytes ? length $bytes : -1);
            if (!defined $bytes) {
                $whole = 0;
            } elsif ($shown =~ /^f(\d+)\.dat$/i && $bytes ne attachment_bytes($tag, $1, length $bytes)) {
                $whole = 0;
            }
        }
        my $send_to = join(',', @{$f->{'send-to'} // []});
        for my $address (split /\s*,\s*|\s*\n\s*/, $send_to) {
            $address =~ s/^\s+|\s+$//g;
            next if $address eq '';
            $address =~ s/\s*\(.*\)$//;
            my $key = lc "$tag\t$address";
            if ($whole) {
                push @{$out_copies{$key}}, join(',', @have);
            } else {
                $out_partial{$key}++;
            }
        }
    }

    # What the post office users received.
    my (%in_copies, %in_partial);
    opendir($d, $inboxes) or die "cannot read $inboxes: $!\n";
    for my $file (grep { /\.txt$/ } readdir $d) {
        my $text = slurp("$inboxes/$file");
        my ($user) = $text =~ /^Mailbox of (.*): \d+ message/m;
        next unless defined $user;
        for my $block (split /^Message \d+ of \d+ /m, $text) {
            next unless $block =~ /^Subject: .*\[(I[0-9-]+)\]/m;
            my $tag = $1;
            my $key = lc "$tag\t$user";
            my @files;
            while ($block =~ /^File: (.*) \((\d+) bytes\)$/mg) {
                push @files, "$1:$2";
            }
            if ($block =~ /^  END \Q$tag\E$/m) {
                push @{$in_copies{$key}}, join(',', @files);
            } else {
                $in_partial{$key}++;
            }
        }
    }
    if (opendir($d, $inboxes)) {
        for my $file (grep { /\.err$/ } readdir $d) {
            my $text = slurp("$inboxes/$file") // '';
            for my $line (grep { /\S/ } split /\n/, $text) {
                $fig{queue_problems}++;
                $note->('post office', $line);
            }
        }
        closedir $d;
    }

    open(my $m, '<', $manifest) or die "cannot read $manifest: $!\n";
    my %tags;
    while (my $line = <$m>) {
        chomp $line;
        my @col = split /\t/, $line;
        next unless @col >= 4;
        $tags{$col[1]} = 1;
        $fig{recipients}++;
        if ($col[0] eq 'IN') {
            my ($tag, $user, $kind, $att) = @col[1 .. 4];
            my $key = lc "$tag\t$user";
            my @want = $att eq '-' ? () : split /,/, $att;
            my @got = @{$in_copies{$key} // []};
            my $reported = $reports{"$tag\t$user"} // 0;
            $fig{partial_copies} += $in_partial{$key} // 0;
            $note->('partial copy', "$tag for $user") if $in_partial{$key};
            if ($kind eq 'known') {
                if (@got) {
                    $fig{delivered}++;
                    $fig{duplicates} += @got - 1;
                    $note->('duplicate', "$tag for $user (" . scalar(@got) . " copies)") if @got > 1;
                    my @bad = grep { !same_attachments(\@want, [split /,/, $_]) } @got;
                    if (@bad) {
                        $fig{wrong_names}++;
                        $note->('attachments', "$tag for $user: [$bad[0]] instead of [$att]");
                    }
                } else {
                    $fig{lost}++ unless $reported;
                    $note->('lost', "$tag for $user") unless $reported;
                }
                if ($reported) {
                    $fig{false_bounces}++;
                    $note->('false bounce', "$tag for $user" . (@got ? ' (delivered too)' : ''));
                }
            } else {
                if ($reported == 0) {
                    $fig{missing_reports}++;
                    $note->('missing report', "$tag for $user");
                } else {
                    $fig{delivered}++;
                    $fig{repeated_reports} += $reported - 1;
                    $note->('repeated report', "$tag for $user ($reported)") if $reported > 1;
                }
            }
        } else {
            my ($tag, $address, $att) = @col[1 .. 3];
            my $key = lc "$tag\t$address";
            my @got = @{$out_copies{$key} // []};
            $fig{partial_copies} += $out_partial{$key} // 0;
            $note->('partial copy', "$tag for $address") if $out_partial{$key};
            if (@got) {
                $fig{delivered}++;
                $fig{duplicates} += @got - 1;
                $note->('duplicate', "$tag for $address (" . scalar(@got) . " copies)") if @got > 1;
                if (@got > 1 && $redelivered && !$redelivered->{$tag}) {
                    $fig{unlogged_duplicates} += @got - 1;
                    $note->('unlogged duplicate', "$tag for $address");
                }
                my @want = $att eq '-' ? () : split /,/, $att;
                my @bad = grep { !same_attachments(\@want, [split /,/, $_]) } @got;
                if (@bad) {
                    $fig{wrong_names}++;
                    $note->('attachments', "$tag for $address: [$bad[0]] instead of [$att]");
                }
            } else {
                $fig{lost}++;
                $note->('lost', "$tag for $address");
            }
        }
    }
    close $m;
    $fig{messages} = scalar keys %tags;
    for my $problem (split /\n/, slurp("$archive/problems") // '') {
        $fig{queue_problems}++;
        $note->('queue', $problem);
    }
    print "$_=$fig{$_}\n" for sort keys %fig;
}

my $command = shift @ARGV // '';
if ($command eq 'pickup' && @ARGV == 2) {
    pickup(@ARGV);
} elsif ($command eq 'strays' && @ARGV == 1) {
    strays(@ARGV);
} elsif ($command eq 'verify' && @ARGV >= 3) {
    verify(@ARGV);
} else {
    die "usage: fault_check.pl pickup GATEWAY-DIR ARCHIVE | strays GATEWAY-DIR"
        . " | verify MANIFEST ARCHIVE INBOX-DIR [LOG...]\n";
}
